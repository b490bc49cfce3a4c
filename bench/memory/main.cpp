// Heap a session holds, counted by a replaced operator new: what each control
// class costs on a form (the object and everything it allocates, before and
// after the page is rendered, which registers its callbacks), and what a
// whole session holds once its first page is served, with 1 and 20 pairs of
// push button and label (the pairs of the side-by-side measurement: a
// caption, a label and an asynchronous handler that changes the label).
//
// "Held" counts each block as the allocator keeps it (glibc: its usable size
// and an 8-byte header), which is what a process's resident size grows by.
//
// Usage: tapkit-bench-memory [--sessions N]
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tapkit.h"

namespace {

std::atomic<long long> gHeld{0};
std::atomic<long long> gBlocks{0};

// glibc keeps an 8-byte size field beside each block's usable bytes.
long long HeldBy(void* P) { return static_cast<long long>(malloc_usable_size(P) + sizeof(size_t)); }

void* Allocate(size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  gHeld += HeldBy(P);
  ++gBlocks;
  return P;
}

void Release(void* P) noexcept {
  if (!P) return;
  gHeld -= HeldBy(P);
  --gBlocks;
  std::free(P);
}

}  // namespace

void* operator new(size_t Size) { return Allocate(Size); }
void* operator new[](size_t Size) { return Allocate(Size); }
void* operator new(size_t Size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(Size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t Size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(Size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* P) noexcept { Release(P); }
void operator delete[](void* P) noexcept { Release(P); }
void operator delete(void* P, size_t) noexcept { Release(P); }
void operator delete[](void* P, size_t) noexcept { Release(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { Release(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { Release(P); }

using namespace tapkit;

namespace {

struct TCount {
  long long Held, Blocks;
};

TCount Now() { return {gHeld.load(), gBlocks.load()}; }
TCount operator-(const TCount& A, const TCount& B) { return {A.Held - B.Held, A.Blocks - B.Blocks}; }

const char* const kUserAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.0 Mobile/15E148 Safari/604.1";

std::unique_ptr<TIWApplication> NewApplication(TIWApplication::TFormFactory Factory) {
  // Keys of the length the server gives them.
  auto App = std::make_unique<TIWApplication>(std::string(32, 's'), std::string(32, 't'));
  App->SetFormFactory(std::move(Factory));
  App->Browser().SetUserAgent(kUserAgent);
  return App;
}

// PAIRS push buttons and labels, as in the side-by-side measurement.
class PairsForm : public TIWAppForm {
 public:
  PairsForm(TComponent* AOwner, int Pairs) : TIWAppForm(AOwner) {
    SetTitle("side");
    for (int I = 0; I < Pairs; ++I) {
      auto* Button = new TPEXIPhoneButton(this);
      Button->SetName("btn" + std::to_string(I));
      Button->SetCaption("Click me");
      Button->SetBounds(10, 10 + 40 * I, 100, 30);
      Button->SetParent(this);
      auto* Label = new TIWLabel(this);
      Label->SetName("txt" + std::to_string(I));
      Label->SetCaption("clicked 0");
      Label->SetBounds(120, 14 + 40 * I, 150, 21);
      Label->SetParent(this);
      Button->OnAsyncButtonClick = [Label, Count = 0](TObject*, TStringList&) mutable {
        Label->SetCaption("clicked " + std::to_string(++Count));
      };
    }
  }
};

// One session up to its first page; what it holds then stays with it.
struct TSessionFigures {
  TCount Created, Rendered, Clicked;
};

TSessionFigures MeasureSession(int Pairs, std::vector<std::unique_ptr<TIWApplication>>& Keep) {
  std::string Head, Body;
  Head.reserve(1 << 16);
  Body.reserve(1 << 17);
  TSessionFigures F{};
  const TCount Start = Now();
  auto App = NewApplication([Pairs](TIWApplication& A) { return new PairsForm(&A, Pairs); });
  App->ActiveForm();
  F.Created = Now() - Start;
  App->RenderPage(Head, Body);
  F.Rendered = Now() - Start;
  {
    const TFormFields Fields{{"IW_Token", App->Token()},
                             {"IW_CallBack", "BTN0.DoOnAsyncButtonClick"},
                             {"IW_Event", "onClick"},
                             {"IW_Sender", "BTN0"},
                             {"IW_Changed", ""}};
    const TRequestResult R = App->ExecuteCallBack(Fields);
    if (R.Status != 200 || R.Body.find("clicked 1") == std::string::npos) {
      std::fprintf(stderr, "the click was not answered: %d %s\n", R.Status, R.Body.c_str());
      std::exit(1);
    }
  }
  F.Clicked = Now() - Start;
  Keep.push_back(std::move(App));
  return F;
}

// What one instance of a class costs on a form: the object with all that
// it allocates when made, and after a page that shows it was rendered.
template <class T>
TCount MeasureClassOnce(TCount& Made) {
  std::string Head, Body;
  Head.reserve(1 << 16);
  Body.reserve(1 << 17);
  TIWAppForm* Form = nullptr;
  T* Control = nullptr;
  TCount Start{};
  auto App = NewApplication([&](TIWApplication& A) {
    Form = new TIWAppForm(&A);
    // The form's lists have room for one more already: that growth is the form's.
    Form->SetName("Form");
    for (int I = 0; I < 3; ++I) (new TIWLabel(Form))->SetParent(Form);
    Start = Now();
    Control = new T(Form);
    Control->SetName("Control1");
    Control->SetParent(Form);
    Made = Now() - Start;
    return Form;
  });
  App->ActiveForm();
  App->RenderPage(Head, Body);
  return Now() - Start;
}

template <class T>
void MeasureClass(const char* Name) {
  TCount Made{};
  MeasureClassOnce<T>(Made);  // what the process makes once for the class
  const TCount Rendered = MeasureClassOnce<T>(Made);
  std::printf("| %s | %zu | %lld | %lld | %lld |\n", Name, sizeof(T), Made.Held, Rendered.Held,
              Rendered.Blocks);
}

}  // namespace

int main(int argc, char** argv) {
  int Sessions = 1000;
  for (int I = 1; I + 1 < argc; ++I)
    if (std::string(argv[I]) == "--sessions") Sessions = std::atoi(argv[++I]);

  std::printf("Bytes per control class (held: with the allocator's own bytes per block)\n\n");
  std::printf("| class | object | held when made | held after a page | blocks |\n|---|---|---|---|---|\n");
  MeasureClass<TIWLabel>("TIWLabel");
  MeasureClass<TIWCustomEdit>("TIWCustomEdit");
  MeasureClass<TIWRegion>("TIWRegion");
  MeasureClass<TPEXIPhoneButton>("TPEXIPhoneButton");
  MeasureClass<TPEXIPhoneEdit>("TPEXIPhoneEdit");
  MeasureClass<TPEXIPhoneEmailLabel>("TPEXIPhoneEmailLabel");
  MeasureClass<TPEXIPhoneFooter>("TPEXIPhoneFooter");
  MeasureClass<TPEXIPhoneGeolocation>("TPEXIPhoneGeolocation");
  MeasureClass<TPEXIPhoneHeader>("TPEXIPhoneHeader");
  MeasureClass<TPEXIPhoneList>("TPEXIPhoneList");
  MeasureClass<TPEXIPhoneLocationLabel>("TPEXIPhoneLocationLabel");
  MeasureClass<TPEXIPhoneMenu>("TPEXIPhoneMenu");
  MeasureClass<TPEXIPhoneOnOffButton>("TPEXIPhoneOnOffButton");
  MeasureClass<TPEXIPhonePageFlip>("TPEXIPhonePageFlip");
  MeasureClass<TPEXIPhonePageTransition>("TPEXIPhonePageTransition");
  MeasureClass<TPEXIPhonePhoneLabel>("TPEXIPhonePhoneLabel");
  MeasureClass<TPEXIPhonePopup>("TPEXIPhonePopup");
  MeasureClass<TPEXIPhoneRegion>("TPEXIPhoneRegion");
  MeasureClass<TPEXIPhoneSMSLabel>("TPEXIPhoneSMSLabel");
  MeasureClass<TPEXIPhoneScrollRegion>("TPEXIPhoneScrollRegion");
  MeasureClass<TPEXIPhoneSpinner>("TPEXIPhoneSpinner");
  MeasureClass<TPEXIPhoneStyle>("TPEXIPhoneStyle");
  MeasureClass<TPEXIPhoneTrackbar>("TPEXIPhoneTrackbar");

  std::printf("\nA session with its first page served, then one tap answered (bytes held)\n\n");
  std::printf(
      "| pairs | held | blocks | held, form made | held, page served | mallinfo per session |\n"
      "|---|---|---|---|---|---|\n");
  for (int Pairs : {1, 20}) {
    std::vector<std::unique_ptr<TIWApplication>> Keep;
    Keep.reserve(static_cast<size_t>(Sessions) + 1);
    MeasureSession(Pairs, Keep);  // warms what a process makes once (class tables, statics)
    Keep.clear();
    malloc_trim(0);
    const size_t Before = mallinfo2().uordblks;
    TSessionFigures F{};
    for (int I = 0; I < Sessions; ++I) F = MeasureSession(Pairs, Keep);
    const size_t After = mallinfo2().uordblks;
    // The vector of sessions is the benchmark's, not theirs.
    const double PerSession =
        (static_cast<double>(After) - static_cast<double>(Before)) / Sessions - sizeof(void*);
    std::printf("| %d | %lld | %lld | %lld | %lld | %.0f |\n", Pairs, F.Clicked.Held,
                F.Clicked.Blocks, F.Created.Held, F.Rendered.Held, PerSession);
  }
  return 0;
}
