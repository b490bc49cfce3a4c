// The device region: a container sized like the usable screen of an iPhone
// or an iPad, in portrait or landscape, on which one screen of controls is
// laid out. At run time it fills its parent and shows no border; the page
// flip and the page transition take regions of this class as their faces.
#pragma once

#include <memory>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneRegion : public TIWRegion {
 public:
  explicit TPEXIPhoneRegion(TComponent* AOwner);
  ~TPEXIPhoneRegion() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The usable screen area of Device in Orientation.
  static TPoint DeviceSize(TPEXDevice Device, TPEXOrientation Orientation);

  bool AutoClientAlignAtRuntime() const { return FAutoClientAlignAtRuntime; }
  void SetAutoClientAlignAtRuntime(bool Value) { FAutoClientAlignAtRuntime = Value; }
  // Both setters resize the region to the table's size on every assignment,
  // also when the value stays the same.
  TPEXDevice Device() const { return FDevice; }
  void SetDevice(TPEXDevice Value);
  TPEXOrientation DeviceOrientation() const { return FDeviceOrientation; }
  void SetDeviceOrientation(TPEXOrientation Value);

  // Client alignment (when asked for, and for good) and no border, then the
  // framework's own region rendering.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // The container's frame, then the region filled with its color.
  void IWPaint() override;

 private:
  void Resize();

  bool FAutoClientAlignAtRuntime = true;
  TPEXDevice FDevice = diPhone;
  TPEXOrientation FDeviceOrientation = oVertical;
};

}  // namespace tapkit
