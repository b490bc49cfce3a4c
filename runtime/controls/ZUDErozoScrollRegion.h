// A region whose content scrolls with one finger: the framework's region
// element becomes the scrolled content inside a new frame that fills the
// window less the pack's bars around it, and the touch scroll script moves
// the one inside the other.
#pragma once

#include <memory>

#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneScrollRegion : public TIWRegion {
 public:
  explicit TPEXIPhoneScrollRegion(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // False: the content is as wide as the frame and scrolls vertically only.
  // True: it is as wide as its children reach, plus 15 px, and scrolls sideways too.
  bool EnableHorizontalScrolling() const { return FEnableHorizontalScrolling; }
  void SetEnableHorizontalScrolling(bool Value) { Change(FEnableHorizontalScrolling, Value); }

  // In an asynchronous response: the content jumps back to its top.
  void ScrollToTop();

  // Design time: the container's frame filled with the region's color.
  void IWPaint() override;
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;

 private:
  bool FEnableHorizontalScrolling = false;
};

}  // namespace tapkit
