/*
 * Gives a container the usable size of the chosen device and orientation. Each of the two setters
 * stores its value and then goes through Resize, which takes the rectangle from DeviceSize, so
 * width and height follow the last assignment. On its way into the page the region loses its
 * border and, if asked, is aligned to its parent before the framework's own rendering runs.
 */
#include "controls/ZUDErozoRegion.h"

#include "base/ZUdErozoRender.h"

namespace tapkit {

namespace {
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneRegion::StaticClass()), true);
}  // namespace

TPEXIPhoneRegion::TPEXIPhoneRegion(TComponent* AOwner) : TIWRegion(AOwner) {
  FAutoClientAlignAtRuntime = true;
  FDevice = diPhone;
  FDeviceOrientation = oVertical;
  // The size DeviceSize gives for the two fields just set; the constructor writes it out instead
  // of calling Resize, so a change to the table has to be made here too.
  SetWidth(320);
  SetHeight(355);
}

TPEXIPhoneRegion::~TPEXIPhoneRegion() = default;

const TClass& TPEXIPhoneRegion::StaticClass() {
  using T = TPEXIPhoneRegion;
  static const TClass C("TPEXIPhoneRegion", &TIWRegion::StaticClass(),
                        TPropList<T>()
                            .Boolean("AutoClientAlignAtRuntime", &T::AutoClientAlignAtRuntime,
                                     &T::SetAutoClientAlignAtRuntime, true)
                            .Enum("Device", &T::Device, &T::SetDevice, TPEXDeviceNames(), diPhone)
                            .Enum("DeviceOrientation", &T::DeviceOrientation, &T::SetDeviceOrientation,
                                  TPEXOrientationNames(), oVertical),
                        [](TComponent* O) -> TComponent* { return new TPEXIPhoneRegion(O); });
  return C;
}

TPoint TPEXIPhoneRegion::DeviceSize(TPEXDevice Device, TPEXOrientation Orientation) {
  // Short and long side of the usable area; landscape turns the portrait
  // rectangle by a quarter.
  const int Short = Device == diPad ? 768 : 320;
  const int Long = Device == diPad ? 899 : 355;
  // An upright iPad gives 768 by 899, one in landscape 899 by 768.
  return Orientation == oVertical ? TPoint{Short, Long} : TPoint{Long, Short};
}

void TPEXIPhoneRegion::Resize() {
  const TPoint Size = DeviceSize(FDevice, FDeviceOrientation);
  SetWidth(Size.X);
  SetHeight(Size.Y);
}

void TPEXIPhoneRegion::SetDevice(TPEXDevice Value) {
  FDevice = Value;
  Resize();
  Invalidate();
}

void TPEXIPhoneRegion::SetDeviceOrientation(TPEXOrientation Value) {
  FDeviceOrientation = Value;
  Resize();
  Invalidate();
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneRegion::RenderHTML(TIWCompContext& AContext) {
  if (FAutoClientAlignAtRuntime) SetAlign(alClient);
  // The border has to go before the inherited call, which renders the region.
  BorderOptions().SetNumericWidth(0);
  BorderOptions().SetStyle(static_cast<TIWBorderStyle>(0));
  return TIWRegion::RenderHTML(AContext);
}

void TPEXIPhoneRegion::IWPaint() { PaintRegionPreview(*this); }

}  // namespace tapkit
