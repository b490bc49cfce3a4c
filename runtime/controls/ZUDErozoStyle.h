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
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& Font() { return WebFont(); }
  const TIWFont& Font() const { return WebFont(); }
  void SetFont(const TIWFont& Value);
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value) { FFullScreen = Value; }
  bool HideAddressBar() const { return FHideAddressBar; }
  void SetHideAddressBar(bool Value) { FHideAddressBar = Value; }
  // IconImage and StartupImage go into the head as they stand: HTMLEncode user text.
  // IconImage is the home-screen icon and the browser tab's (it replaces the
  // server's default /favicon.ico).
  const std::string& IconImage() const { return FIconImage; }
  void SetIconImage(const std::string& Value) { FIconImage = Value; }
  const std::string& StartupImage() const { return FStartupImage; }
  void SetStartupImage(const std::string& Value) { FStartupImage = Value; }
  TPEXStatusbarStyle StatusbarStyle() const { return FStatusbarStyle; }
  void SetStatusbarStyle(TPEXStatusbarStyle Value) { FStatusbarStyle = Value; }
  bool UsePrecomposedIcon() const { return FUsePrecomposedIcon; }
  void SetUsePrecomposedIcon(bool Value) { FUsePrecomposedIcon = Value; }

  // Brings the parent form's head to the lines the current properties give
  // and returns a hidden "DIV" with the body rule; raises EInvalidCast
  // unless the parent is the application form. The lines it added before
  // and no longer gives are taken out again; lines that others put there
  // (the developer's, even when identical) stay as they are.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  void IWPaint() override;
  // Leaving its form takes the lines it added along.
  void SetParent(TIWContainer* AParent) override;

 private:
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  bool FFullScreen;
  bool FHideAddressBar;
  std::string FIconImage;
  std::string FStartupImage;
  TPEXStatusbarStyle FStatusbarStyle;
  bool FUsePrecomposedIcon;
  // The head lines this style put into its form's head, in its order.
  std::vector<std::string> FOwnLines;

  std::vector<std::string> HeadLines() const;
  void DropOwnLines();
};

}  // namespace tapkit
