// The tab bar: a bar at the bottom of its parent with one equal-width button
// per item, each an image above a caption with an optional badge at the
// image's top right corner. A tap selects the button in the page at once and
// reports its index by a full submit or an asynchronous callback.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoItems.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneMenu;

// The developer's own script lines, run after the tapped button is marked.
class TIPhoneMenuScriptEvents : public TPersistent {
 public:
  TIPhoneMenuScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& ItemClick() { return FItemClick; }
  const TStringList& ItemClick() const { return FItemClick; }
  void SetItemClick(const TStrings& Value) { FItemClick.Assign(Value); }

 private:
  TStringList FItemClick;
};

class TIPhoneMenuItem : public TCollectionItem {
 public:
  explicit TIPhoneMenuItem(TCollection* ACollection);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Goes into the page as it stands (markup stays markup): HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  // Goes into the page as it stands (markup stays markup): HTMLEncode user text.
  const std::string& IndicatorCaption() const { return FIndicatorCaption; }
  void SetIndicatorCaption(const std::string& Value);
  bool IndicatorVisible() const { return FIndicatorVisible; }
  void SetIndicatorVisible(bool Value);
  // Goes into the page as it stands: HTMLEncode a URL that carries user text.
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value) { FImage = Value; }
  // Goes into the page as it stands: HTMLEncode a URL that carries user text.
  const std::string& SelectedImage() const { return FSelectedImage; }
  void SetSelectedImage(const std::string& Value) { FSelectedImage = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  // The caption, or "Item " + index while it is empty.
  std::string DisplayName() const override;
  // From another item: caption, images, name and tag; the badge stays.
  void Assign(const TPersistent& Source) override;

  TPEXIPhoneMenu* Menu() const;

 private:
  void InvalidateMenu() const;

  std::string FCaption;
  std::string FIndicatorCaption;
  bool FIndicatorVisible = false;
  std::string FImage;
  std::string FSelectedImage;
  std::string FName;
  int FTag = 0;
};

class TIPhoneMenuItems : public TControlItems<TIPhoneMenuItem> {
 public:
  explicit TIPhoneMenuItems(TPEXIPhoneMenu* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TPEXIPhoneMenu* Menu() const { return FMenu; }

 private:
  TPEXIPhoneMenu* FMenu;
};

class TPEXIPhoneMenu : public TIWControl {
 public:
  explicit TPEXIPhoneMenu(TComponent* AOwner);
  ~TPEXIPhoneMenu() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { Change(FBGColor, Value); }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { Change(FBGColorTo, Value); }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  // The fonts, the badge colors and the script events are shared until first
  // edited: the non-const getters give the menu its own.
  TIWFont& Font();
  const TIWFont& Font() const;
  void SetFont(const TIWFont& Value);
  TIPhoneIndicator& Indicator() { return FIndicator.Edit(); }
  const TIPhoneIndicator& Indicator() const { return FIndicator.Read(); }
  TIPhoneMenuItems& Items() { return *FItems; }
  const TIPhoneMenuItems& Items() const { return *FItems; }
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneMenuScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneMenuScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }
  TIWColor SelectedBGColor() const { return FSelectedBGColor; }
  void SetSelectedBGColor(TIWColor Value) { FSelectedBGColor = Value; }
  TIWColor SelectedBGColorTo() const { return FSelectedBGColorTo; }
  void SetSelectedBGColorTo(TIWColor Value) { FSelectedBGColorTo = Value; }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& SelectedFont();
  const TIWFont& SelectedFont() const;
  void SetSelectedFont(const TIWFont& Value);
  // -1 is none. No range check: the page marks no button for an index it lacks.
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value) { FSelectedIndex = Value; }

  // True only for a menu being dropped on a form in the designer: items
  // added to it then get captions to start from.
  bool DesignTime() const { return FDesignTime; }

  TItemEvent OnItemClick;
  TIWAsyncItemEvent OnAsyncItemClick;

  void IWPaint() override;
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // Badges, selection and images, in place.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  void Submit(const std::string& AValue) override;
  // The posted index becomes SelectedIndex; a text that is no button's
  // index is refused (EIWValueRefused): no event of the request runs.
  void SetValue(const std::string& AValue) override;

  // Registered as HTMLName + ".DoOnAsyncItemClick".
  void DoOnAsyncItemClick(TStringList& EventParams);

 private:
  bool IsButton(int Index) const;

  TIWColor FBGColor;
  TIWColor FBGColorTo;
  TOnDemand<TIWFont> FFont;
  TOnDemand<TIPhoneIndicator> FIndicator;
  std::unique_ptr<TIPhoneMenuItems> FItems;
  TOnDemand<TIPhoneMenuScriptEvents> FScriptEvents;
  TIWColor FSelectedBGColor;
  TIWColor FSelectedBGColorTo;
  TOnDemand<TIWFont> FSelectedFont;
  int FSelectedIndex = -1;
  bool FDesignTime = false;
};

}  // namespace tapkit
