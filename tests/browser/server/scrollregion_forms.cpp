// Forms of the scroll region's browser tests: a header and a footer around
// a scroll region that holds a small form (an edit, a switch, a button that
// sends them) above rows of labels, and a button at the bottom of the
// content that scrolls it back to the top. A label far below makes the page
// itself taller than the window, so that it could scroll if let.
//   "scrollregion": vertical scrolling only.
//   "scrollregionwide": horizontal scrolling on, with a strip 800 px wide.
// The server logs what it received in the label LOG (inside the region).
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

constexpr int HeaderHeight = 46;
constexpr int Rows = 22;
constexpr int RowsTop = 160;
constexpr int RowHeight = 44;

template <bool Wide>
class TScrollRegionForm : public TIWAppForm {
 public:
  explicit TScrollRegionForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("scroll region");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* Header = new TPEXIPhoneHeader(this);
    Header->SetName("Header");
    Header->SetCaption("Region");
    Header->SetHeight(HeaderHeight);
    Header->SetParent(this);
    auto* Footer = new TPEXIPhoneFooter(this);
    Footer->SetName("Footer");
    Footer->SetCaption("Footer");
    Footer->SetParent(this);

    FRegion = new TPEXIPhoneScrollRegion(this);
    FRegion->SetName("Scroll");
    FRegion->SetBounds(0, HeaderHeight, 390, 300);
    FRegion->SetColor(0xF7F2EF);
    FRegion->SetEnableHorizontalScrolling(Wide);
    FRegion->SetParent(this);

    FLog = testforms::TLog(AddLabel("LOG", "", 10, 10, 370, 40));
    FField = new TIWCustomEdit(this);
    FField->SetName("Field");
    FField->SetBounds(10, 60, 200, 30);
    FField->SetParent(FRegion);
    FSwitch = new TPEXIPhoneOnOffButton(this);
    FSwitch->SetName("Switch");
    FSwitch->SetBounds(250, 60, 94, 30);
    FSwitch->SetParent(FRegion);
    // The pack's edit queues its text when it is left, not as it is typed in.
    FNote = new TPEXIPhoneEdit(this);
    FNote->SetName("Note");
    FNote->SetBounds(150, 110, 220, 32);
    FNote->SetParent(FRegion);
    auto* Send = AddButton("Send", 10, 110);
    Send->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      Log("send: FIELD=" + FField->Text() + " SWITCH=" + (FSwitch->ButtonState() == bsOn ? "on" : "off") +
          (FNote->Text().empty() ? "" : " NOTE=" + FNote->Text()));
    };
    for (int I = 0; I < Rows; ++I)
      AddLabel("Row" + std::to_string(I), "Row " + std::to_string(I), 10, RowsTop + I * RowHeight,
               Wide ? 800 : 370, RowHeight - 4);
    auto* Top = AddButton("Top", 10, RowsTop + Rows * RowHeight);
    Top->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      Log("top");
      FRegion->ScrollToTop();
    };

    // Outside the region: the page would be taller than the window.
    auto* Below = new TIWLabel(this);
    Below->SetName("Below");
    Below->SetCaption("below the region");
    Below->SetBounds(10, 2000, 200, 30);
    Below->SetParent(this);
  }

 private:
  TIWLabel* AddLabel(const std::string& Name, const std::string& Caption, int X, int Y, int W, int H) {
    auto* L = new TIWLabel(this);
    L->SetName(Name);
    L->SetCaption(Caption);
    L->SetBounds(X, Y, W, H);
    L->SetBGColor(0xFFFFFF);
    L->SetParent(FRegion);
    return L;
  }

  TPEXIPhoneButton* AddButton(const std::string& Name, int X, int Y) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Name);
    B->SetBounds(X, Y, 120, 30);
    B->SetParent(FRegion);
    return B;
  }

  void Log(const std::string& Entry) {
    FLog.Add(Entry);
  }

  TPEXIPhoneScrollRegion* FRegion;
  testforms::TLog FLog;
  TIWCustomEdit* FField;
  TPEXIPhoneEdit* FNote;
  TPEXIPhoneOnOffButton* FSwitch;
};

const testforms::TTestForm ScrollRegionForm = testforms::Register<TScrollRegionForm<false>>("scrollregion");
const testforms::TTestForm ScrollRegionWideForm = testforms::Register<TScrollRegionForm<true>>("scrollregionwide");

}  // namespace
