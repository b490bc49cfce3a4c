// Server-side costs of the request cycle, in process: rendering a page,
// answering an asynchronous event from its raw body, creating a session.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "tapkit.h"
#include "web/HttpUtil.h"

using namespace tapkit;

namespace {

// A form of N framework labels and one edit, the edit being what the
// asynchronous event posts.
class LabelsForm : public TIWAppForm {
 public:
  // The rows are 22 apart, so with 50 labels the last one sits at 10 + 22 * 49 = 1088. The names
  // matter: a benchmark looks up Label0 and posts to the edit as EDIT1.
  LabelsForm(TComponent* AOwner, int Count) : TIWAppForm(AOwner) {
    for (int i = 0; i < Count; ++i) {
      auto* L = new TIWLabel(this);
      L->SetName("Label" + std::to_string(i));
      L->SetCaption("Label number " + std::to_string(i));
      L->SetBounds(10, 10 + 22 * i, 200, 20);
      L->SetParent(this);
    }
    Edit = new TIWCustomEdit(this);
    Edit->SetName("Edit1");
    Edit->SetParent(this);
  }
  TIWCustomEdit* Edit;
};

// One push button whose asynchronous handler changes its caption.
class ButtonForm : public TIWAppForm {
 public:
  explicit ButtonForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    Button = new TPEXIPhoneButton(this);
    Button->SetName("Button1");
    Button->SetParent(this);
    Button->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      // Switches between two captions so that every event brings a real change; a fixed text would
      // be new only the first time.
      Button->SetCaption(Button->Caption() == "Tapped" ? "Button" : "Tapped");
    };
  }
  TPEXIPhoneButton* Button;
};

// Makes a session with random keys and a phone's user agent, and hands it the factory without
// building a form here. Callers that need the form must first render a page.
std::unique_ptr<TIWApplication> NewSession(TIWApplication::TFormFactory Factory) {
  auto App = std::make_unique<TIWApplication>(httputil::TSessionKey::Random().ToString(),
                                              httputil::TSessionKey::Random().ToString());
  App->SetFormFactory(std::move(Factory));
  App->Browser().SetUserAgent(
      "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
      "Version/17.0 Mobile/15E148 Safari/604.1");
  return App;
}

void BM_RenderPage50Labels(benchmark::State& State) {
  auto App = NewSession([](TIWApplication& A) { return new LabelsForm(&A, 50); });
  std::string Head, Body;
  for (auto _ : State) {
    // Head and Body live outside the loop, so their buffers can be reused and the rounds measure
    // rendering more than string growth.
    App->RenderPage(Head, Body);
    benchmark::DoNotOptimize(Body.data());
  }
  State.counters["bytes"] = static_cast<double>(Head.size() + Body.size());
}
BENCHMARK(BM_RenderPage50Labels);

void BM_RenderPageButton(benchmark::State& State) {
  auto App = NewSession([](TIWApplication& A) { return new ButtonForm(&A); });
  std::string Head, Body;
  for (auto _ : State) {
    App->RenderPage(Head, Body);
    benchmark::DoNotOptimize(Body.data());
  }
  State.counters["bytes"] = static_cast<double>(Head.size() + Body.size());
}
BENCHMARK(BM_RenderPageButton);

// The whole server-side work of one tap, from the posted body to the XML answer.
void BM_AsyncButtonEvent(benchmark::State& State) {
  auto App = NewSession([](TIWApplication& A) { return new ButtonForm(&A); });
  std::string Head, Body;
  App->RenderPage(Head, Body);
  // Built once, outside the timing, so every round posts the same token and the session has to go
  // on accepting it.
  const std::string Post = "IW_Token=" + App->Token() +
                           "&IW_CallBack=BUTTON1.DoOnAsyncButtonClick&IW_Event=onClick&IW_Sender=BUTTON1"
                           "&IW_Changed=";
  TFormFields Fields;
  size_t Bytes = 0;
  for (auto _ : State) {
    // Decoding belongs to the measured work, so it is repeated each round into the same Fields.
    httputil::DecodeForm(Post, Fields);
    TRequestResult R = App->ExecuteCallBack(Fields);
    Bytes = R.Body.size();
    benchmark::DoNotOptimize(R.Body.data());
  }
  State.counters["answer_bytes"] = static_cast<double>(Bytes);
}
BENCHMARK(BM_AsyncButtonEvent);

// A callback that posts a changed edit: decoding, SetValue, callback, answer.
void BM_AsyncEventWithPostedValue(benchmark::State& State) {
  LabelsForm* Form = nullptr;
  // The factory stores the form it makes in the local pointer, which is null until then. That is
  // why RenderPage comes before the first use of Form.
  auto App = NewSession([&Form](TIWApplication& A) { return Form = new LabelsForm(&A, 50); });
  std::string Head, Body;
  App->RenderPage(Head, Body);
  TIWLabel* Target = static_cast<TIWLabel*>(Form->FindComponent("Label0"));
  // Copies the posted text into a label, so the callback depends on the edit's value having been
  // set first.
  App->RegisterCallBack("EDIT1.DoChange", [&](TStringList&) { Target->SetCaption(Form->Edit->Text()); });
  // Once decoded, IW_Changed is "EDIT1," and the edit's value is "hello world".
  const std::string Post = "IW_Token=" + App->Token() +
                           "&IW_CallBack=EDIT1.DoChange&IW_Event=onChange&IW_Sender=EDIT1"
                           "&IW_Changed=EDIT1%2C&EDIT1=hello+world";
  TFormFields Fields;
  for (auto _ : State) {
    httputil::DecodeForm(Post, Fields);
    TRequestResult R = App->ExecuteCallBack(Fields);
    benchmark::DoNotOptimize(R.Body.data());
  }
}
BENCHMARK(BM_AsyncEventWithPostedValue);

// A new session up to its first page: keys, application, form, rendering.
void BM_CreateSession(benchmark::State& State) {
  std::string Head, Body;
  for (auto _ : State) {
    // The session dies at the end of each round, so its destruction is part of the time.
    auto App = NewSession([](TIWApplication& A) { return new ButtonForm(&A); });
    App->RenderPage(Head, Body);
    benchmark::DoNotOptimize(App.get());
  }
}
BENCHMARK(BM_CreateSession);

// Heap held per live session once its page has been served (not a time).
template <class MakeForm>
void SessionMemory(benchmark::State& State, MakeForm Make) {
  // Compares the allocator's bytes in use before and after making 1000 sessions that are all kept
  // alive. PerSession is overwritten each round, so the last round counts; by then Head and Body
  // have grown in earlier rounds and what the process allocates only once is in place.
  constexpr int Sessions = 1000;
  std::string Head, Body;
  double PerSession = 0;
  for (auto _ : State) {
    State.PauseTiming();
    malloc_trim(0);
    const size_t Before = mallinfo2().uordblks;
    State.ResumeTiming();
    std::vector<std::unique_ptr<TIWApplication>> Apps;
    // Reserving up front gives the vector a single block of known size, which the calculation
    // below can subtract.
    Apps.reserve(Sessions);
    for (int i = 0; i < Sessions; ++i) {
      Apps.push_back(NewSession(Make));
      Apps.back()->RenderPage(Head, Body);
    }
    State.PauseTiming();
    const size_t After = mallinfo2().uordblks;
    // The pointer array belongs to the benchmark, not to the sessions: with 8-byte pointers and a
    // capacity of 1000 that is 8,000 bytes taken off.
    PerSession = static_cast<double>(After - Before - Apps.capacity() * sizeof(void*)) / Sessions;
    // Frees the sessions while the clock is stopped, and before the next round takes its starting
    // figure.
    Apps.clear();
    State.ResumeTiming();
  }
  State.counters["bytes_per_session"] = PerSession;
}

void BM_SessionMemoryOneButton(benchmark::State& State) {
  SessionMemory(State, [](TIWApplication& A) -> TIWAppForm* { return new ButtonForm(&A); });
}
BENCHMARK(BM_SessionMemoryOneButton)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SessionMemoryTwentyButtons(benchmark::State& State) {
  SessionMemory(State, [](TIWApplication& A) -> TIWAppForm* {
    auto* F = new TIWAppForm(&A);
    for (int i = 0; i < 20; ++i) {
      auto* B = new TPEXIPhoneButton(F);
      B->SetName("Button" + std::to_string(i));
      B->SetParent(F);
      // Buttons are 35 apart, which puts the last of the twenty at 665.
      B->SetTop(35 * i);
    }
    return F;
  });
}
BENCHMARK(BM_SessionMemoryTwentyButtons)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
