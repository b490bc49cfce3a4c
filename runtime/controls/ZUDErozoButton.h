// The push button: a glossy navigation-bar button with an optional image,
// four shapes, and a click that submits the page or calls back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TPEXImagePosition { ipLeft, ipRight };
const std::vector<std::string>& TPEXImagePositionNames();

// The developer's own script lines, run first when the button is clicked.
class TIPhoneButtonScriptEvents : public TPersistent {
 public:
  TIPhoneButtonScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& Click() { return FClick; }
  const TStringList& Click() const { return FClick; }
  void SetClick(const TStrings& Value) { FClick.Assign(Value); }

 private:
  TStringList FClick;
};

class TPEXIPhoneButton : public TIWControl {
 public:
  explicit TPEXIPhoneButton(TComponent* AOwner);
  ~TPEXIPhoneButton() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The parts below that a button mostly leaves as made (appearance, script
  // lines, fonts) are shared until first edited: the non-const getters give
  // the button its own.
  TIPhoneButtonAppearance& Appearance() { return FAppearance.Edit(); }
  const TIPhoneButtonAppearance& Appearance() const { return FAppearance.Read(); }
  TPEXButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TPEXButtonType Value) { FButtonType = Value; }
  // Goes into the page as it stands (markup included): HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneButtonScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneButtonScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& Font();
  const TIWFont& Font() const;
  void SetFont(const TIWFont& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& DisabledFont();
  const TIWFont& DisabledFont() const;
  void SetDisabledFont(const TIWFont& Value);
  TPEXImagePosition ImagePosition() const { return FImagePosition; }
  void SetImagePosition(TPEXImagePosition Value) { FImagePosition = Value; }
  // Goes into the page as it stands: HTMLEncode a URL that carries user text.
  const std::string& ImageURL() const { return FImageURL.Get(); }
  void SetImageURL(const std::string& Value) { FImageURL.Set(Value); }

  TNotifyEvent OnButtonClick;
  TIWAsyncEvent OnAsyncButtonClick;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncButtonClick".
  void DoOnAsyncButtonClick(TStringList& EventParams);

 private:
  TOnDemand<TIPhoneButtonAppearance> FAppearance;
  TPEXButtonType FButtonType = btDefault;
  TPEXImagePosition FImagePosition = ipLeft;
  std::string FCaption;
  TOnDemand<TIPhoneButtonScriptEvents> FScriptEvents;
  TOnDemand<TIWFont> FFont;
  TOnDemand<TIWFont> FDisabledFont;
  TRareString FImageURL;
};

}  // namespace tapkit
