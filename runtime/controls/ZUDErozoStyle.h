// The page style: a non-visual component on the application form that
// makes the page behave like a phone web application (viewport and
// home-screen lines in the page head, an optional address-bar hiding
// script, the body's gradient background, font and touch settings).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TPEXStatusbarStyle { ssBlack, ssDefault };
const std::vector<std::string>& TPEXStatusbarStyleNames();

class TPEXIPhoneStyle : public TIWControl {
 public:
  explicit TPEXIPhoneStyle(TComponent* AOwner);
  ~TPEXIPhoneStyle() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value);
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value);
  // The control's own framework font, published here.
  TIWFont& Font() { return WebFont(); }
  const TIWFont& Font() const { return WebFont(); }
  void SetFont(const TIWFont& Value);
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value) { FFullScreen = Value; }
  bool HideAddressBar() const { return FHideAddressBar; }
  void SetHideAddressBar(bool Value) { FHideAddressBar = Value; }
  const std::string& IconImage() const { return FIconImage; }
  void SetIconImage(const std::string& Value) { FIconImage = Value; }
  const std::string& StartupImage() const { return FStartupImage; }
  void SetStartupImage(const std::string& Value) { FStartupImage = Value; }
  TPEXStatusbarStyle StatusbarStyle() const { return FStatusbarStyle; }
  void SetStatusbarStyle(TPEXStatusbarStyle Value) { FStatusbarStyle = Value; }
  bool UsePrecomposedIcon() const { return FUsePrecomposedIcon; }
  void SetUsePrecomposedIcon(bool Value) { FUsePrecomposedIcon = Value; }

  // Adds the head lines to the parent form (each at most once) and returns
  // a hidden "DIV" with the body rule; raises EInvalidCast unless the
  // parent is the application form.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  void IWPaint() override;

 private:
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  bool FFullScreen;
  bool FHideAddressBar;
  std::string FIconImage;
  std::string FStartupImage;
  TPEXStatusbarStyle FStatusbarStyle;
  bool FUsePrecomposedIcon;
};

}  // namespace tapkit
