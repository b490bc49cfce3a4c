// The footer bar: the bar at the bottom of a page, with a centred caption and
// an image button at either end whose taps submit or call back.
#pragma once

#include <memory>
#include <string>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

// The developer's own script lines, run first when a footer image is tapped.
class TIPhoneFooterScriptEvents : public TPersistent {
 public:
  TIPhoneFooterScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& LeftImageClick() { return FLeftImageClick; }
  const TStringList& LeftImageClick() const { return FLeftImageClick; }
  void SetLeftImageClick(const TStrings& Value) { FLeftImageClick.Assign(Value); }
  TStringList& RightImageClick() { return FRightImageClick; }
  const TStringList& RightImageClick() const { return FRightImageClick; }
  void SetRightImageClick(const TStrings& Value) { FRightImageClick.Assign(Value); }

 private:
  TStringList FLeftImageClick;
  TStringList FRightImageClick;
};

class TPEXIPhoneFooter : public TIWControl {
 public:
  explicit TPEXIPhoneFooter(TComponent* AOwner);
  ~TPEXIPhoneFooter() override;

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
  // LeftImageURL and RightImageURL go into the page as they stand: HTMLEncode user text.
  const std::string& LeftImageURL() const { return FLeftImageURL; }
  void SetLeftImageURL(const std::string& Value);
  const std::string& RightImageURL() const { return FRightImageURL; }
  void SetRightImageURL(const std::string& Value);
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneFooterScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneFooterScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }

  TNotifyEvent OnLeftImageClick;
  TNotifyEvent OnRightImageClick;
  TIWAsyncEvent OnAsyncLeftImageClick;
  TIWAsyncEvent OnAsyncRightImageClick;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // "Left" fires OnLeftImageClick, "Right" OnRightImageClick; any other
  // value nothing.
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncLeftImageClick" and
  // HTMLName + ".DoOnAsyncRightImageClick".
  void DoOnAsyncLeftImageClick(TStringList& EventParams);
  void DoOnAsyncRightImageClick(TStringList& EventParams);

 private:
  TIWColor FBGColor = 13483184;
  TIWColor FBGColorTo = 10650733;
  std::string FCaption;
  TOnDemand<TIWFont> FFont;
  std::string FLeftImageURL;
  std::string FRightImageURL;
  TOnDemand<TIPhoneFooterScriptEvents> FScriptEvents;
};

}  // namespace tapkit
