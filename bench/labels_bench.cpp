// Costs of the link labels and the geolocation on the server: building a
// maps and a mail address, rendering a link, taking a posted location.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "tapkit.h"

using namespace tapkit;

namespace {

// Every benchmark here prepares one control outside the loop and repeats a single operation on it,
// so construction and property setting are not timed. Controls are created with the application or
// a form as owner and are not deleted here. The two rendering benchmarks also need a form as
// parent and a page context, which is declared before the component context built on it.
void BM_LocationRouteByCoordinates(benchmark::State& State) {
  TIWApplication App{"s", "t"};
  auto* L = new TPEXIPhoneLocationLabel(&App);
  L->SetLatitude(52.520008);
  L->SetLongitude(13.404954);
  L->SetDestinationLatitude(52.3906);
  L->SetDestinationLongitude(13.0645);
  for (auto _ : State) benchmark::DoNotOptimize(L->GetParameter());
}
BENCHMARK(BM_LocationRouteByCoordinates);

void BM_EmailHref(benchmark::State& State) {
  TIWApplication App{"s", "t"};
  auto* L = new TPEXIPhoneEmailLabel(&App);
  L->SetEmailAddress("shop@example.com");
  L->SetCCAddress("boss@example.com");
  L->SetSubject("Opening hours");
  // Spaces, commas, the question mark and the line breaks between the three entries are characters
  // a mail link has to carry escaped.
  L->SetBody(TStringList{"Hello,", "when are you open on Sunday?", "Thanks"});
  for (auto _ : State) benchmark::DoNotOptimize(L->GetHref());
}
BENCHMARK(BM_EmailHref);

void BM_PhoneLabelRender(benchmark::State& State) {
  TIWApplication App{"s", "t"};
  auto* Form = new TIWAppForm(&App);
  auto* L = new TPEXIPhonePhoneLabel(Form);
  L->SetName("Phone1");
  L->SetTelephoneNumber("+49 30 555 0100");
  L->SetBGColor(0xE0F0FF);
  L->SetParent(Form);
  TIWPageContext40 Page;
  TIWCompContext Context(&App, Page);
  std::string Out;
  for (auto _ : State) {
    Out.clear();
    // The tag tree is a temporary that is freed at the end of this statement, so building, writing
    // and freeing it are all timed.
    L->RenderHTML(Context)->Render(Out);
    benchmark::DoNotOptimize(Out);
  }
}
BENCHMARK(BM_PhoneLabelRender);

void BM_GeolocationSetValue(benchmark::State& State) {
  TIWApplication App{"s", "t"};
  auto* G = new TPEXIPhoneGeolocation(&App);
  // Bars introduce the loc, lat and lon parts; the address itself contains commas.
  const std::string Posted = "|locPariser Platz 1, 10117 Berlin, Germany|lat52.516275|lon13.377704";
  for (auto _ : State) {
    G->SetValue(Posted);
    benchmark::DoNotOptimize(G->Latitude());
  }
}
BENCHMARK(BM_GeolocationSetValue);

void BM_GeolocationRender(benchmark::State& State) {
  TIWApplication App{"s", "t"};
  auto* Form = new TIWAppForm(&App);
  auto* G = new TPEXIPhoneGeolocation(Form);
  G->SetName("Geo1");
  G->SetParent(Form);
  // An empty handler is enough, since the loop only renders and no event is posted.
  G->OnAsyncLocationRetrieved = [](TObject*, TStringList&, const std::string&, double, double) {};
  TIWPageContext40 Page;
  TIWCompContext Context(&App, Page);
  std::string Out;
  for (auto _ : State) {
    Out.clear();
    G->RenderHTML(Context)->Render(Out);
    benchmark::DoNotOptimize(Out);
  }
}
BENCHMARK(BM_GeolocationRender);

}  // namespace
