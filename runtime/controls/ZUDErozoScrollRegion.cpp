/*
 * Wraps the framework's region element in a new frame and writes the script and styles that let
 * the one scroll inside the other. RenderHTML first measures the children to size the content,
 * then renders the region, hands its style to the frame and gives the content an id of its own.
 * Styles, script and ScrollToTop find the elements by ids built from the region name, so the
 * "scroller" ending must stay the same in all of them.
 */
#include "controls/ZUDErozoScrollRegion.h"

#include <algorithm>
#include <utility>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"

namespace tapkit {

namespace {

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneScrollRegion::StaticClass()), true);

}  // namespace

TPEXIPhoneScrollRegion::TPEXIPhoneScrollRegion(TComponent* AOwner) : TIWRegion(AOwner) {
  SetEnableHorizontalScrolling(false);
}

const TClass& TPEXIPhoneScrollRegion::StaticClass() {
  using T = TPEXIPhoneScrollRegion;
  static const TClass C("TPEXIPhoneScrollRegion", &TIWRegion::StaticClass(),
                        TPropList<T>().Boolean("EnableHorizontalScrolling", &T::EnableHorizontalScrolling,
                                               &T::SetEnableHorizontalScrolling, false),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneScrollRegion(O); });
  return C;
}

void TPEXIPhoneScrollRegion::ScrollToTop() {
  const std::string& H = RegionName();
  // The selector matches the empty span that RenderHTML puts in front of the children, and the
  // variable is the one its script declares.
  QueueCallBackStatement(H + "myScroll.scrollToElement(\"#" + H + "scroller > span\", \"0s\");");
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneScrollRegion::RenderHTML(TIWCompContext& AContext) {
  int Bottom = 0, Right = 0;
  // Finds the lowest and rightmost edge of the children. A region without children leaves both at
  // 0, so the content is then just the 15 px margin high.
  for (const TIWBaseControl* Child : ControlList()) {
    Bottom = std::max(Bottom, Child->Top() + Child->Height());
    Right = std::max(Right, Child->Left() + Child->Width());
  }

  ScrollScript().Require(AContext);

  const std::string& H = RegionName();
  // Element ids and the scroller variable start with the region name, but the load function starts
  // with the component's own name; the listener at the end of the script must use the same one.
  const std::string& Loaded = Name();
  std::string Out;
  Out.reserve(1536);
  Out.append("<script type=\"text/javascript\">\rvar ");
  Out.append(H);
  Out.append("myScroll;\rfunction ");
  Out.append(Loaded);
  Out.append("loaded() {\r");
  AppendScrollerStart(Out, H);
  Out.append("}\rfunction ");
  Out.append(H);
  Out.append("setHeight() {\r  var otherH = ");
  // The height of the bars is fixed as a number at render time, while the window's size is read in
  // the page whenever setHeight runs.
  Out.append(IntToStr(BarHeight(*this)));
  Out.append(";\r\tvar wrapperH = window.innerHeight - otherH;\r\tvar wrapperW = window.innerWidth;\r");
  Out.append("\tdocument.getElementById('");
  Out.append(H);
  Out.append("').style.height = wrapperH + 'px';\r\tdocument.getElementById('");
  Out.append(H);
  Out.append("').style.width = wrapperW + 'px';\r}\r");
  AppendScrollerRefit(Out, H);
  // Document touch listeners are passive unless they say otherwise, and a
  // passive one cannot keep the page from scrolling.
  Out.append("document.addEventListener('touchmove', function (e) { e.preventDefault(); }, {passive: false});\r");
  Out.append("document.addEventListener('DOMContentLoaded', ");
  Out.append(Loaded);
  Out.append("loaded, false);\r</script>\r");

  Out.append("<style type=\"text/css\" media=\"all\">\r#");
  Out.append(H);
  Out.append(" {\r\tposition:relative;\t\r\tz-index:1;\t\t\t\r\toverflow:hidden;\r}\r#");
  Out.append(H);
  Out.append("scroller {\r\t-webkit-tap-highlight-color:rgba(0,0,0,0);\r\tpadding:0;\r  height:");
  // A lowest child with top 360 and height 40 gives 400, so the content becomes 415 px high.
  Out.append(IntToStr(Bottom + 15));
  if (FEnableHorizontalScrolling) {
    Out.append("px;\r  width:");
    Out.append(IntToStr(Right + 15));
    Out.append("px;\r");
  } else {
    Out.append("px;\r\twidth:100%;\r");
  }
  Out.append("}\r</style>\r");

  BorderOptions().SetNumericWidth(0);
  BorderOptions().SetStyle(brsNone);
  std::unique_ptr<TIWHTMLTag> Content = TIWRegion::RenderHTML(AContext);

  // The frame takes the region's own style; the framework positions it.
  auto Frame = std::make_unique<TIWHTMLTag>("DIV");
  // Must be read before the content's style is blanked below, or the frame would lose the
  // position.
  Frame->AddStringParam("style", Content->Params().GetValue("style"));
  Content->AddStringParam("id", H + "scroller");
  Content->AddStringParam("style", " ");
  // The marker ScrollToTop scrolls to: the content's first span child, so
  // it goes before the children (a child control may render as a span).
  Content->Contents().InsertText(0, "<span></span>");
  // The frame owns the content from here on, so anything still to be set on it belongs above this
  // line.
  Frame->Contents().AddTagAsObject(std::move(Content));
  Frame->Contents().AddText(std::move(Out));
  return Frame;
}

void TPEXIPhoneScrollRegion::IWPaint() { PaintRegionPreview(*this); }

}  // namespace tapkit
