// The showcase's frame: one form with a header, a footer that turns the
// pages in place, and an event log. Each page lives in its own file under
// pages/ and registers itself, so a control's demo is found in one place.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tapkit.h"

namespace showcase {

using namespace tapkit;

class TShowcaseForm;

// One page of the showcase. Build puts the page's controls into Page (a
// client-aligned region); the object lives as long as the form, so it can
// keep the page's own state.
class TShowcasePage {
 public:
  virtual ~TShowcasePage() = default;
  virtual void Build(TShowcaseForm& Form, TIWRegion* Page) = 0;
};

struct TShowcasePageInfo {
  int Order;                // pages appear in ascending order
  std::string Name;         // the region is named Name + "Page"
  std::string Title;        // the footer's caption while the page is shown
  std::function<std::unique_ptr<TShowcasePage>()> Create;
};

// Registers a page; call it from a static object in the page's file.
bool RegisterShowcasePage(TShowcasePageInfo Info);

template <class TPage>
struct TShowcasePageRegistrar {
  TShowcasePageRegistrar(int Order, const char* Name, const char* Title) {
    RegisterShowcasePage({Order, Name, Title, [] { return std::make_unique<TPage>(); }});
  }
};

class TShowcaseForm : public TIWAppForm {
 public:
  explicit TShowcaseForm(TComponent* AOwner);

  // Adds Line (plain text) at the top of the event log.
  void Log(const std::string& Line);
  void ShowPage(const std::string& Name);
  const std::string& CurrentPage() const;

  TIWLabel* AddLabel(const std::string& Name, const std::string& Caption, TIWContainer* Parent, int X, int Y, int W,
                     int H, int Size, TFontStyles Style);
  // A push button whose asynchronous tap is logged.
  TPEXIPhoneButton* AddButton(const std::string& Name, const std::string& Caption, TIWContainer* Parent, int X,
                              int Y, int W);

 private:
  void ShowPage(size_t Index);

  struct TPageEntry {
    std::string Name;
    std::string Title;
    TIWRegion* Region;
    std::unique_ptr<TShowcasePage> Page;
  };
  static constexpr size_t LogLines = 4;
  static constexpr int LogLineHeight = 16, LogPadding = 4;
  TPEXIPhoneHeader* FHeader = nullptr;
  TPEXIPhoneFooter* FFooter = nullptr;
  TIWLabel* FLog = nullptr;
  std::vector<TPageEntry> FPages;
  size_t FCurrent = 0;
  std::deque<std::string> FLines;
};

}  // namespace showcase
