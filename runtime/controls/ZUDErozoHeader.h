// The header bar: the title bar at the top of a page, with a centred caption
// and a left (by default back-arrow) and a right button floating over it,
// each reporting its clicks by submit or by asynchronous callback.
#pragma once

#include <memory>
#include <string>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneHeader;

// The developer's own script lines, run first when a header button is clicked.
class TIPhoneHeaderScriptEvents : public TPersistent {
 public:
  TIPhoneHeaderScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& LeftButtonClick() { return FLeftButtonClick; }
  const TStringList& LeftButtonClick() const { return FLeftButtonClick; }
  void SetLeftButtonClick(const TStrings& Value) { FLeftButtonClick.Assign(Value); }
  TStringList& RightButtonClick() { return FRightButtonClick; }
  const TStringList& RightButtonClick() const { return FRightButtonClick; }
  void SetRightButtonClick(const TStrings& Value) { FRightButtonClick.Assign(Value); }

 private:
  TStringList FLeftButtonClick;
  TStringList FRightButtonClick;
};

// What the header's two buttons share: the same published properties and
// setters that repaint the header; they differ in their default shape and
// in that only the left one has the arrow form.
class TIPhoneHeaderButton : public TPersistent {
 public:
  TIPhoneHeaderButton(TPEXIPhoneHeader* AOwner, TPEXButtonType ButtonType);

  // Appearance and font are shared with other buttons until first edited.
  TIPhoneButtonAppearance& Appearance() { return FAppearance.Edit(); }
  const TIPhoneButtonAppearance& Appearance() const { return FAppearance.Read(); }
  TPEXButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TPEXButtonType Value) { FButtonType = Value; }
  // Goes into the page as it stands (markup included): HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& Font();
  const TIWFont& Font() const;
  void SetFont(const TIWFont& Value);
  // Goes into the page as it stands: HTMLEncode a URL that carries user text.
  const std::string& ImageURL() const { return FImageURL.Get(); }
  void SetImageURL(const std::string& Value) { FImageURL.Set(Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

 private:
  TPEXIPhoneHeader* FOwner;
  TOnDemand<TIPhoneButtonAppearance> FAppearance;
  TPEXButtonType FButtonType;
  bool FVisible = true;
  std::string FCaption;
  TOnDemand<TIWFont> FFont;
  TRareString FImageURL;
};

// The left button of the header: a back button with an arrow by default.
class TPEXLeftButton : public TIPhoneHeaderButton {
 public:
  explicit TPEXLeftButton(TPEXIPhoneHeader* AOwner) : TIPhoneHeaderButton(AOwner, btBack) {}

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
};

// The right button of the header: no arrow form; its ButtonType only
// chooses the corner radius.
class TPEXRightButton : public TIPhoneHeaderButton {
 public:
  explicit TPEXRightButton(TPEXIPhoneHeader* AOwner) : TIPhoneHeaderButton(AOwner, btDefault) {}

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
};


class TPEXIPhoneHeader : public TIWControl {
 public:
  explicit TPEXIPhoneHeader(TComponent* AOwner);
  ~TPEXIPhoneHeader() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value);
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value);
  // Goes into the page as it stands (markup included): HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  // The font and the script events are shared until first edited.
  TIWFont& Font();
  const TIWFont& Font() const;
  void SetFont(const TIWFont& Value);
  TPEXRightButton& RightButton() { return *FRightButton; }
  const TPEXRightButton& RightButton() const { return *FRightButton; }
  // Copies the given button's properties into the header's own.
  void SetRightButton(const TPEXRightButton& Value) { FRightButton->Assign(Value); }
  TPEXLeftButton& LeftButton() { return *FLeftButton; }
  const TPEXLeftButton& LeftButton() const { return *FLeftButton; }
  void SetLeftButton(const TPEXLeftButton& Value) { FLeftButton->Assign(Value); }
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneHeaderScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneHeaderScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }

  TNotifyEvent OnLeftButtonClick;
  TNotifyEvent OnRightButtonClick;
  TIWAsyncEvent OnAsyncLeftButtonClick;
  TIWAsyncEvent OnAsyncRightButtonClick;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // "Left" fires OnLeftButtonClick, "Right" OnRightButtonClick; any other
  // value nothing.
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncLeftButtonClick" and
  // HTMLName + ".DoOnAsyncRightButtonClick".
  void DoOnAsyncLeftButtonClick(TStringList& EventParams);
  void DoOnAsyncRightButtonClick(TStringList& EventParams);

 private:
  TIWColor FBGColor = 13483184;
  TIWColor FBGColorTo = 10650733;
  std::string FCaption;
  TOnDemand<TIWFont> FFont;
  std::unique_ptr<TPEXRightButton> FRightButton;
  std::unique_ptr<TPEXLeftButton> FLeftButton;
  TOnDemand<TIPhoneHeaderScriptEvents> FScriptEvents;
};

}  // namespace tapkit
