// The on/off switch: a rounded box in which the "on" label, the thumb and
// the "off" label slide as one strip. A tap toggles it in the page at once;
// the state reaches the server in the control's hidden field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

// The switch's own button type shares its name with the push button's, so
// it lives in a namespace named after this unit.
namespace ZUDErozoOnOffButton {
// btCustom: the appearance's colors as set; btDefault: the standard colors
// forced; btSystem: the standard colors with an orange "on" side forced.
enum TPEXButtonType { btCustom, btDefault, btSystem };
const std::vector<std::string>& TPEXButtonTypeNames();
}  // namespace ZUDErozoOnOffButton

enum TPEXButtonState { bsOff, bsOn };
const std::vector<std::string>& TPEXButtonStateNames();

// The developer's own script lines, run after the toggle when the switch is tapped.
class TIPhoneOnOffButtonScriptEvents : public TPersistent {
 public:
  TIPhoneOnOffButtonScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& Click() { return FClick; }
  const TStringList& Click() const { return FClick; }
  void SetClick(const TStrings& Value) { FClick.Assign(Value); }

 private:
  TStringList FClick;
};

class TPEXIPhoneOnOffButton : public TIWControl {
 public:
  // Inside the switch, its own button type and values apply.
  using TPEXButtonType = ZUDErozoOnOffButton::TPEXButtonType;
  using enum ZUDErozoOnOffButton::TPEXButtonType;

  explicit TPEXIPhoneOnOffButton(TComponent* AOwner);
  ~TPEXIPhoneOnOffButton() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The appearance, the fonts and the script events are shared until first
  // edited: the non-const getters give the switch its own.
  TIPhoneOnOffButtonAppearance& Appearance() { return FAppearance.Edit(); }
  const TIPhoneOnOffButtonAppearance& Appearance() const { return FAppearance.Read(); }
  TPEXButtonState ButtonState() const { return FButtonState; }
  void SetState(TPEXButtonState Value);
  void SetButtonState(TPEXButtonState Value) { SetState(Value); }
  TPEXButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TPEXButtonType Value) { FButtonType = Value; }
  // OffCaption and OnCaption go into the page as they stand: HTMLEncode user text.
  const std::string& OffCaption() const { return FOffCaption; }
  void SetOffCaption(const std::string& Value);
  const std::string& OnCaption() const { return FOnCaption; }
  void SetOnCaption(const std::string& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& DisabledFont();
  const TIWFont& DisabledFont() const;
  void SetDisabledFont(const TIWFont& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& OffFont();
  const TIWFont& OffFont() const;
  void SetOffFont(const TIWFont& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& OnFont();
  const TIWFont& OnFont() const;
  void SetOnFont(const TIWFont& Value);
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneOnOffButtonScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneOnOffButtonScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }

  TNotifyEvent OnButtonClick;
  TIWAsyncEvent OnAsyncButtonClick;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // Visibility, and the state the server holds: the box's class and the field.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // "true" turns the switch on, "false" off; any other text is ignored.
  void SetValue(const std::string& AValue) override;
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncButtonClick".
  void DoOnAsyncButtonClick(TStringList& EventParams);

 private:
  TOnDemand<TIPhoneOnOffButtonAppearance> FAppearance;
  TPEXButtonType FButtonType = btDefault;
  TPEXButtonState FButtonState = bsOff;
  std::string FOffCaption;
  std::string FOnCaption;
  TOnDemand<TIWFont> FDisabledFont;
  TOnDemand<TIWFont> FOffFont;
  TOnDemand<TIWFont> FOnFont;
  TOnDemand<TIPhoneOnOffButtonScriptEvents> FScriptEvents;
};

}  // namespace tapkit
