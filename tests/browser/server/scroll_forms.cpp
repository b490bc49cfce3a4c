// Forms of the touch scroll script's browser tests: a 400 px high wrapper
// (the control's element) around the scrolled element "scroller", created
// as window.myScroll once the page has loaded.
//   "scroll": 100 px of controls (a text INPUT, a checkbox, a counting
//   button, a button that also calls the server) above 40 rows of 44 px,
//   and the page flag `var disabletouchend = false;` as the list declares it.
//   "scrollnoflag": the same without the flag, as a page with a scroll region.
//   "scrollshort": three rows, shorter than the wrapper.
// Every click on the page is logged in window.clickLog as id + ":fake" (the
// script's own) or ":native" (the browser's); the buttons count their clicks
// in window.taps; the server logs its calls in the label LOG.
#include <string>

#include "TestForms.h"
#include "base/ZUdErozoRender.h"

using namespace tapkit;

namespace {

constexpr int WrapperHeight = 400;

class TScrollArea : public TIWControl {
 public:
  TScrollArea(TComponent* AOwner, int Rows, bool Flag, TIWLabel* Log)
      : TIWControl(AOwner), FRows(Rows), FFlag(Flag), FLog(Log) {
    SetBounds(0, 0, 390, WrapperHeight);
  }

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    const std::string& H = HTMLName();
    RequireScriptFile(AContext, "/js/QVOISCROLL.js");
    RegisterControlCallBack(AContext, *this, "DoTap", [this](TStringList&) {
      ++FServerTaps;
      FLog->SetCaption("DoTap " + std::to_string(FServerTaps));
    });

    std::string Text;
    Text += "<script type=\"text/javascript\">\n";
    if (FFlag) Text += "var disabletouchend = false;\n";
    Text +=
        "window.taps = {};\n"
        "window.clickLog = [];\n"
        "function tkCount(el) { window.taps[el.id] = (window.taps[el.id] || 0) + 1; }\n"
        "document.addEventListener('click', function (e) {\n"
        "  window.clickLog.push((e.target.id || e.target.tagName) + (e._fake ? ':fake' : ':native'));\n"
        "}, true);\n"
        "</script>\n";
    Text +=
        "<div id=\"scroller\" style=\"background:#fff;font:16px sans-serif;\">"
        "<div id=\"top\" style=\"position:relative;height:100px;\">"
        "<input id=\"field\" type=\"text\" style=\"position:absolute;left:10px;top:10px;width:150px;height:30px;\">"
        "<input id=\"check\" type=\"checkbox\" style=\"position:absolute;left:10px;top:55px;width:30px;height:30px;\">"
        "<button type=\"button\" id=\"count\" onclick=\"tkCount(this);\""
        " style=\"position:absolute;left:180px;top:10px;width:90px;height:30px;\">Count</button>"
        "<button type=\"button\" id=\"send\" onclick=\"tkCount(this);processAjaxEvent('onClick', " +
        HTMLControlImplementation().GetIWCLName() + ",'" + H +
        ".DoTap',true, null, true);\""
        " style=\"position:absolute;left:280px;top:10px;width:90px;height:30px;\">Send</button>"
        "</div>"
        "<ul id=\"rows\" style=\"margin:0;padding:0;list-style:none;\">";
    for (int I = 0; I < FRows; ++I) {
      const std::string N = std::to_string(I);
      Text += "<li id=\"row" + N +
              "\" style=\"height:44px;box-sizing:border-box;border-bottom:1px solid #ccc;padding-left:10px;"
              "line-height:44px;\">Row " +
              N + "</li>";
    }
    Text += "</ul></div>";

    AContext.AddToInitProc("window.myScroll = new iScroll('scroller', {desktopCompatibility:true});");
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    Tag->Contents().AddText(Text);
    return Tag;
  }

 private:
  int FRows;
  bool FFlag;
  TIWLabel* FLog;
  int FServerTaps = 0;
};

template <int Rows, bool Flag>
class TScrollForm : public TIWAppForm {
 public:
  explicit TScrollForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("touch scroll");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    auto* Log = new TIWLabel(this);
    Log->SetName("LOG");
    Log->SetBounds(10, WrapperHeight + 20, 370, 30);
    Log->SetParent(this);
    auto* Area = new TScrollArea(this, Rows, Flag, Log);
    Area->SetName("AREA");
    Area->SetParent(this);
  }
};

const testforms::TTestForm ScrollForm = testforms::Register<TScrollForm<40, true>>("scroll");
const testforms::TTestForm ScrollNoFlagForm = testforms::Register<TScrollForm<40, false>>("scrollnoflag");
const testforms::TTestForm ScrollShortForm = testforms::Register<TScrollForm<3, true>>("scrollshort");

}  // namespace
