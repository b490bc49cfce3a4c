// The popup panel: a floating box with rounded corners, a shadow and a
// speech-bubble arrow on one of twelve edge positions, an optional close
// mark and caption, and as its body a column of buttons or a region of the
// form moved into it in the page. It sits where the framework puts it or
// next to another control, and is shown and hidden by the server or in the
// page; its shown state and the tapped button travel back in its field.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoItems.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

// The first part names the panel's edge that carries the arrow, the second
// the place along that edge.
enum TIWArrowPosition {
  apTopLeft, apTopCenter, apTopRight,
  apBottomLeft, apBottomCenter, apBottomRight,
  apLeftTop, apLeftCenter, apLeftBottom,
  apRightTop, apRightCenter, apRightBottom
};
const std::vector<std::string>& TIWArrowPositionNames();
// "topleft", "topcenter", ...: the two parts run together in lower case.
const std::string& GetPosition(TIWArrowPosition Position);

enum TIWPositionType { ptAtControl, ptAbsolute };
const std::vector<std::string>& TIWPositionTypeNames();

using TButtonClickEvent = std::function<void(TComponent* Sender, int Index)>;
using TIWAsyncButtonClickEvent = std::function<void(TObject* Sender, TStringList& EventParams, int Index)>;

// The popup's script events share their class name with the header's, so
// they live in a namespace named after this unit.
namespace ZUDErozoPopup {
// The developer's own script lines, run when a popup button is tapped.
class TIPhoneHeaderScriptEvents : public TPersistent {
 public:
  TIPhoneHeaderScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& ButtonClick() { return FButtonClick; }
  const TStringList& ButtonClick() const { return FButtonClick; }
  void SetButtonClick(const TStrings& Value) { FButtonClick.Assign(Value); }

 private:
  TStringList FButtonClick;
};
}  // namespace ZUDErozoPopup

class TIPhonePopupButtons;
class TPEXIPhonePopup;

// One button of the popup's column.
class TIPhonePopupButton : public TCollectionItem {
 public:
  explicit TIPhonePopupButton(TCollection* ACollection);
  ~TIPhonePopupButton() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIPhonePopupButtonAppearance& Appearance() { return FAppearance; }
  const TIPhonePopupButtonAppearance& Appearance() const { return FAppearance; }
  // The corner radius: 14 px round, 0 square, 6 otherwise.
  TPEXButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TPEXButtonType Value) { FButtonType = Value; }
  // Goes into the page as it stands (markup allowed); HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& DisabledFont() { return FDisabledFont; }
  const TIWFont& DisabledFont() const { return FDisabledFont; }
  void SetDisabledFont(const TIWFont& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& Font() { return FFont; }
  const TIWFont& Font() const { return FFont; }
  void SetFont(const TIWFont& Value);
  // Goes into the page as it stands; HTMLEncode user text. Shown instead of the caption.
  const std::string& ImageURL() const { return FImageURL; }
  void SetImageURL(const std::string& Value) { FImageURL = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TIPhonePopupButtons* GetOwner() const { return FOwner; }
  // From another button: every property, fonts and appearance by value.
  void Assign(const TPersistent& Source) override;

 private:
  void Repaint();

  TIPhonePopupButtons* FOwner;
  TIPhonePopupButtonAppearance FAppearance;
  TPEXButtonType FButtonType = btDefault;
  std::string FCaption = "Button";
  TIWFont FDisabledFont;
  bool FEnabled = true;
  TIWFont FFont;
  std::string FImageURL;
  std::string FName;
  bool FVisible = true;
};

class TIPhonePopupButtons : public TControlItems<TIPhonePopupButton> {
 public:
  explicit TIPhonePopupButtons(TPEXIPhonePopup* AOwner);

  TPEXIPhonePopup* GetOwner() const { return FOwner; }
  void SetItems(int Index, const TIPhonePopupButton& Value) { Items(Index)->Assign(Value); }

 private:
  TPEXIPhonePopup* FOwner;
};

class TPEXIPhonePopup : public TIWControl {
 public:
  using TIPhoneHeaderScriptEvents = ZUDErozoPopup::TIPhoneHeaderScriptEvents;

  explicit TPEXIPhonePopup(TComponent* AOwner);
  ~TPEXIPhonePopup() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIPhonePopupAppearance& Appearance() { return *FAppearance; }
  const TIPhonePopupAppearance& Appearance() const { return *FAppearance; }
  TIWArrowPosition ArrowPosition() const { return FArrowPosition; }
  void SetArrowPosition(TIWArrowPosition Value) { Change(FArrowPosition, Value); }
  TIPhonePopupButtons& Buttons() { return *FButtons; }
  const TIPhonePopupButtons& Buttons() const { return *FButtons; }
  // Goes into the page as it stands (markup allowed); HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { Change(FCaption, Value); }
  // A region of the form shown as the body instead of the buttons; not owned.
  TIWCustomRegion* ContentRegion() const { return FContentRegion; }
  void SetContentRegion(TIWCustomRegion* Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& Font() { return *FFont; }
  const TIWFont& Font() const { return *FFont; }
  void SetFont(const TIWFont& Value);
  // The control the panel is placed next to with ptAtControl; not owned.
  TIWCustomControl* PositionControl() const { return FPositionControl; }
  void SetPositionControl(TIWCustomControl* Value);
  TIWPositionType PositionType() const { return FPositionType; }
  void SetPositionType(TIWPositionType Value) { FPositionType = Value; }
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneHeaderScriptEvents& ScriptEvents() { return *FScriptEvents; }
  const TIPhoneHeaderScriptEvents& ScriptEvents() const { return *FScriptEvents; }
  bool ShowArrow() const { return FShowArrow; }
  void SetShowArrow(bool Value) { Change(FShowArrow, Value); }
  bool ShowPopup() const { return FShowPopup; }
  void SetShowPopup(bool Value) { Change(FShowPopup, Value); }
  bool ShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value) { Change(FShowCloseButton, Value); }
  // The button last tapped, as the page posted it; 0 before any.
  int ButtonIndex() const { return FButtonIndex; }

  TButtonClickEvent OnButtonClick;
  TIWAsyncButtonClickEvent OnAsyncButtonClick;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // Redraws the panel's body and shows or hides it as ShowPopup says.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // "show" and "hide" set ShowPopup; any other non-empty text must be a
  // button index (EConvertError otherwise), taken only for a visible,
  // enabled button: another is refused (EIWValueRefused), and with it the
  // click of its request.
  void SetValue(const std::string& AValue) override;
  // Fires OnButtonClick with the posted button index, if it names a
  // visible, enabled button.
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncButtonClick"; fires with ButtonIndex
  // while that names a visible, enabled button and the index last posted
  // was not refused.
  void DoOnAsyncButtonClick(TStringList& EventParams);

  // The panel's body: close mark, caption, arrows, then the region holder
  // or the buttons.
  std::string RenderContent() const;
  // The page globals that describe the panel, one assignment a line.
  std::string RenderJSVar() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Whether button Index takes taps: one the page shows, enabled.
  bool Clickable(int Index) const;
  void AppendContent(std::string& Out) const;
  void AppendJSVar(std::string& Out) const;
  void AppendStyle(std::string& Out, const TBrowser* Browser) const;
  void AppendScript(std::string& Out, TIWCompContext& AContext);

  std::unique_ptr<TIPhonePopupAppearance> FAppearance;
  TIWArrowPosition FArrowPosition = apTopLeft;
  int FButtonIndex = 0;
  std::unique_ptr<TIPhonePopupButtons> FButtons;
  std::string FCaption;
  TIWCustomRegion* FContentRegion = nullptr;
  std::unique_ptr<TIWFont> FFont;
  TIWCustomControl* FPositionControl = nullptr;
  TIWPositionType FPositionType = ptAbsolute;
  std::unique_ptr<TIPhoneHeaderScriptEvents> FScriptEvents;
  bool FShowArrow = true;
  bool FShowPopup = false;
  bool FShowCloseButton = true;
};

}  // namespace tapkit
