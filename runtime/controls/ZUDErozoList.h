// The table-view list: rows with a caption, an optional image, value,
// chevron and notes, grouped under section headers, drawn edge to edge or
// as rounded groups, inside a touch-scrolled area sized to the window
// between the bars. A long list can be shown in parts, the last row asking
// the server for more; the server changes the shown rows in place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoItems.h"
#include "rtl/DateUtils.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

class TPEXIPhoneList;
class TIPhoneListItems;

enum TPEXListType { ltNormal, ltSettings };
enum TPEXDeviceOrientation { doAutoHandle, doIgnore };
const std::vector<std::string>& TPEXListTypeNames();
const std::vector<std::string>& TPEXDeviceOrientationNames();

// May change what a row shows, each time the row is rendered.
using TRenderItemEvent = std::function<void(TComponent* Sender, int ItemIndex, std::string& Caption,
                                            std::string& Notes, std::string& Value, std::string& Image,
                                            bool& Detail)>;

// The developer's own script lines, run when a row is tapped.
class TIPhoneListScriptEvents : public TPersistent {
 public:
  TIPhoneListScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Script lines that go into the page as they stand.
  TStringList& ItemClick() { return FItemClick; }
  const TStringList& ItemClick() const { return FItemClick; }
  void SetItemClick(const TStrings& Value) { FItemClick.Assign(Value); }

 private:
  TStringList FItemClick;
};

// One row, or a section header.
class TIPhoneListItem : public TCollectionItem {
 public:
  explicit TIPhoneListItem(TCollection* ACollection);
  ~TIPhoneListItem() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Goes into the page as it stands (a row turns " into &quot;): HTMLEncode user text.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TStringList& Data() { return *FData; }
  const TStringList& Data() const { return *FData; }
  void SetData(const TStrings& Value) { FData->Assign(Value); }
  bool Detail() const { return FDetail; }
  void SetDetail(bool Value) { FDetail = Value; }
  // The image's URL, as it stands (use HTMLEncode for one from users).
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value) { FImage = Value; }
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  // Goes into the page as it stands (a row turns " into &quot;): HTMLEncode user text.
  const std::string& Notes() const { return FNotes; }
  void SetNotes(const std::string& Value);
  bool Section() const { return FSection; }
  void SetSection(bool Value) { FSection = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  // Goes into the page as it stands (a row turns " into &quot;): HTMLEncode user text.
  const std::string& Value() const { return FValue; }
  void SetValue(const std::string& Value);

  // The list's items, when the item belongs to one.
  TIPhoneListItems* GetOwner() const { return FItems; }
  // The caption, or "Item " + index when it is empty.
  std::string DisplayName() const override;
  // Copies every property from another list item; other sources are ignored.
  void Assign(const TPersistent& Source) override;

 private:
  void InvalidateList();

  TIPhoneListItems* FItems;
  std::string FCaption;
  std::unique_ptr<TStringList> FData;
  bool FDetail = false;
  std::string FImage;
  std::string FName;
  std::string FNotes;
  bool FSection = false;
  int FTag = 0;
  std::string FValue;
};

class TIPhoneListItems : public TControlItems<TIPhoneListItem> {
 public:
  explicit TIPhoneListItems(TPEXIPhoneList* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TPEXIPhoneList* GetOwner() const { return FList; }

 private:
  TPEXIPhoneList* FList;
};

// A new list aligns itself to the client area (Align alClient): it fills
// its parent between the header, footer and menu bars and sizes itself to
// the window; give it Align alNone and bounds to place it like any control.
class TPEXIPhoneList : public TIWControl {
 public:
  explicit TPEXIPhoneList(TComponent* AOwner);
  ~TPEXIPhoneList() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The caption of the extra-items row, as it stands (use HTMLEncode for user text).
  const std::string& AsyncLoadCaption() const { return FAsyncLoadCaption; }
  void SetAsyncLoadCaption(const std::string& Value) { FAsyncLoadCaption = Value; }
  // Rows added per extra-items request when no handler is assigned; above
  // 0 it also makes the extra-items row call the server.
  int AsyncLoadCount() const { return FAsyncLoadCount; }
  void SetAsyncLoadCount(int Value) { FAsyncLoadCount = Value; }
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { Change(FBGColor, Value); }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { Change(FBGColorTo, Value); }
  TIWColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TIWColor Value) { Change(FBorderColor, Value); }
  TPEXDeviceOrientation DeviceOrientation() const { return FDeviceOrientation; }
  void SetDeviceOrientation(TPEXDeviceOrientation Value) { Change(FDeviceOrientation, Value); }
  // Rows rendered at first; 0 renders them all. Negative values are ignored.
  int InitialItemCount() const { return FInitialItemCount; }
  void SetInitialItemCount(int Value);
  TIPhoneListItemAppearance& ItemAppearance() { return *FItemAppearance; }
  const TIPhoneListItemAppearance& ItemAppearance() const { return *FItemAppearance; }
  TIPhoneListItems& Items() { return *FItems; }
  const TIPhoneListItems& Items() const { return *FItems; }
  TPEXListType ListType() const { return FListType; }
  void SetListType(TPEXListType Value) { FListType = Value; }
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneListScriptEvents& ScriptEvents() { return *FScriptEvents; }
  const TIPhoneListScriptEvents& ScriptEvents() const { return *FScriptEvents; }
  // -1 is none; values below -1 are ignored, there is no upper bound.
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);

  TItemEvent OnItemClick;
  TItemEvent OnImageClick;
  TRenderItemEvent OnRenderListItem;
  TIWAsyncItemEvent OnAsyncItemClick;
  TIWAsyncItemEvent OnAsyncImageClick;
  TIWAsyncEvent OnAsyncLoadExtraItems;
  TIWAsyncEvent OnAsyncExtraItemsLoaded;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  // Also rewrites the selected row.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // "item" fires OnItemClick, "image" OnImageClick, with SelectedIndex.
  void Submit(const std::string& AValue) override;
  // The tapped row's id (HTMLName + index) selects that index; HTMLName +
  // "EX" and "" change nothing; an index that is no item, or a section
  // header's, is refused (EIWValueRefused), anything else is unreadable
  // (EConvertError).
  void SetValue(const std::string& AValue) override;
  void IWPaint() override;

  // The inner markup of row ItemIndex.
  std::string RenderItem(int ItemIndex);
  // The sum of the heights of the bars around the list, which the page
  // takes off the window's height.
  int BarHeight() const;

  // Changes of the shown list, queued on the current asynchronous response.
  // Shows the next item of Items that the page has not shown yet. A row's
  // id carries its item's index, so ids stay unique while the page lives:
  // an item once removed from the page is not shown again.
  void AsyncItemAdd();
  // Shows every item that the page does not show yet.
  void AsyncItemsAdd();
  void AsyncItemUpdate(int ItemIndex);
  // Takes the row out of the page; Items keep it. Section headers stay.
  void AsyncItemRemove(int ItemIndex);
  // Empties the page's list and Items; rows added afterwards start at the top.
  void AsyncClear();
  void AsyncRefresh();
  // Shows the extra-items row exactly while rows remain to be loaded.
  void ToggleLoadExtraItems();
  void ScrollToTop();

  // Registered as HTMLName + ".DoOnAsyncItemClick" and the like. A second
  // row click within 400 ms of the last accepted one is dropped; so is a
  // click while SelectedIndex names no item.
  void DoOnAsyncItemClick(TStringList& EventParams);
  void DoOnAsyncImageClick(TStringList& EventParams);
  void DoOnAsyncLoadExtraItems(TStringList& EventParams);
  void DoOnAsyncExtraItemsLoaded(TStringList& EventParams);

  // The number of rows the page shows.
  int CurrentItemCount() const { return FCurrentItemCount; }

 protected:
  virtual void DoRenderListItem(int ItemIndex, std::string& Caption, std::string& Notes, std::string& Value,
                                std::string& Image, bool& Detail);

 private:
  // An item's texts as OnRenderListItem leaves them; Quoted puts caption,
  // notes and value through the row's entity quoting first.
  struct TRowTexts {
    std::string Caption, Notes, Value, Image;
    bool Detail;
  };
  TRowTexts HookedTexts(int ItemIndex, bool Quoted);
  bool SelectedRow() const;

  void AppendScript(std::string& Out, const std::string& RowAsync,
                    const std::string& RowServer, const std::string& ImageAsync, const std::string& ImageServer,
                    const std::string& ExtraAsync, bool ImageClick);
  void AppendStyle(std::string& Out, const TIWCompContext& AContext) const;
  void AppendRows(std::string& Out);
  void AppendRenderItem(std::string& Out, int ItemIndex);

  std::string FAsyncLoadCaption;
  int FAsyncLoadCount = 1;
  TIWColor FBGColor = clNone;
  TIWColor FBGColorTo = clNone;
  TIWColor FBorderColor = 0x999999;
  TPEXDeviceOrientation FDeviceOrientation = doAutoHandle;
  int FInitialItemCount = 0;
  std::unique_ptr<TIPhoneListItemAppearance> FItemAppearance;
  std::unique_ptr<TIPhoneListItems> FItems;
  TPEXListType FListType = ltNormal;
  std::unique_ptr<TIPhoneListScriptEvents> FScriptEvents;
  int FSelectedIndex = -1;

  TDateTime FAsyncClickTriggered = 0;
  int FCurrentItemCount = 0;
  // The item the next AsyncItemAdd shows: every item before it has been in
  // the page since the last full rendering (or AsyncClear).
  int FNextItemIndex = 0;
  bool FScrollEnabled = true;
};

}  // namespace tapkit
