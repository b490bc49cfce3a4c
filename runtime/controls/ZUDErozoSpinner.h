// The spinning-wheel picker: a glass frame over one or more wheels of
// items. The wheels are the developer's own lists, or the control fills
// them as a date or a time picker and keeps Date or Time in step with what
// the page selects. The page side is the SpinningWheel object of
// /js/QVOSPINNER.js; the selected index of every wheel comes back joined by
// "^" in the hidden field.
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

enum TPEXSpinnerMode { smDateDMY, smDateYMD, smDateMDY, smTimeHMS, smTimeHM, smDefault };
enum TPEXTimeFormat { tm12Hour, tm24Hour };
// Month items: 1..12, 01..12, short names, long names.
enum TPEXMonthFormat { mfm, mfmm, mfmmm, mfmmmm };

const std::vector<std::string>& TPEXSpinnerModeNames();
const std::vector<std::string>& TPEXTimeFormatNames();
const std::vector<std::string>& TPEXMonthFormatNames();

using TDate = TDateTime;
using TTime = TDateTime;

// SlotIndex is the wheel that the page's post changed last, SelectedIndex
// that wheel's selection.
using TIWAsyncScrolledEvent =
    std::function<void(TObject* Sender, TStringList& EventParams, int SlotIndex, int SelectedIndex)>;

class TPEXIPhoneSpinner;
class TIPhoneSpinnerSlots;

// One wheel.
class TIPhoneSpinnerSlot : public TCollectionItem {
 public:
  explicit TIPhoneSpinnerSlot(TCollection* ACollection);
  ~TIPhoneSpinnerSlot() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value);
  // False makes the wheel read-only in the page.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TIWColor FontColor() const { return FFontColor; }
  void SetFontColor(TIWColor Value);
  // Item texts go into the page as markup (HTMLEncode user text put here).
  TStringList& Items() { return FItems; }
  const TStringList& Items() const { return FItems; }
  void SetItems(const TStrings& Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  int Tag() const { return FTag; }
  void SetTag(int Value);
  // Stored only: every wheel is rendered.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  std::string DisplayName() const override;
  TIPhoneSpinnerSlots* Slots() const { return FSlots; }
  // Copies everything but SelectedIndex from another wheel.
  void Assign(const TPersistent& Source) override;

 private:
  // The spinner refills the wheels it made without a repaint per change.
  friend class TPEXIPhoneSpinner;

  TIPhoneSpinnerSlots* FSlots;
  TAlignment FAlignment = taLeftJustify;
  TIWColor FBGColor = 0xFFFFFF;
  bool FEnabled = true;
  TIWColor FFontColor = 0;
  TStringList FItems;
  std::string FName;
  int FSelectedIndex = 0;
  int FTag = 0;
  bool FVisible = true;
};

class TIPhoneSpinnerSlots : public TControlItems<TIPhoneSpinnerSlot> {
 public:
  explicit TIPhoneSpinnerSlots(TPEXIPhoneSpinner* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIPhoneSpinnerSlot* GetItems(int Index) const { return Items(Index); }
  void SetItems(int Index, const TIPhoneSpinnerSlot& Value) { Items(Index)->Assign(Value); }
  TPEXIPhoneSpinner* Spinner() const { return FSpinner; }

 private:
  TPEXIPhoneSpinner* FSpinner;
};

class TIPhoneSpinnerScriptEvents : public TPersistent {
 public:
  TIPhoneSpinnerScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Client lines run when a wheel comes to rest, with slotIndex, itemIndex
  // and itemValue in scope; they go into the page as they stand.
  TStringList& Scrolled() { return FScrolled; }
  const TStringList& Scrolled() const { return FScrolled; }
  void SetScrolled(const TStrings& Value) { FScrolled.Assign(Value); }

 private:
  TStringList FScrolled;
};

class TPEXIPhoneSpinner : public TIWControl {
 public:
  explicit TPEXIPhoneSpinner(TComponent* AOwner);
  ~TPEXIPhoneSpinner() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The appearance and the script events are shared until first edited:
  // the non-const getters give the spinner its own.
  TIPhoneSpinnerAppearance& Appearance() { return FAppearance.Edit(); }
  const TIPhoneSpinnerAppearance& Appearance() const { return FAppearance.Read(); }
  TDate Date() const { return FDate; }
  void SetDate(TDate Value);
  TPEXSpinnerMode Mode() const { return FMode; }
  void SetMode(TPEXSpinnerMode Value);
  TPEXMonthFormat MonthFormat() const { return FMonthFormat; }
  void SetMonthFormat(TPEXMonthFormat Value);
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneSpinnerScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneSpinnerScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }
  TIPhoneSpinnerSlots& Slots() { return FSlots; }
  const TIPhoneSpinnerSlots& Slots() const { return FSlots; }
  void SetSlots(const TIPhoneSpinnerSlots& Value);
  TTime Time() const { return FTime; }
  void SetTime(TTime Value);
  TPEXTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TPEXTimeFormat Value);
  int YearFrom() const { return FYearFrom; }
  void SetYearFrom(int Value);
  int YearTo() const { return FYearTo; }
  void SetYearTo(int Value);

  // Wheel indexes of the month, day and year; -1 outside the date modes.
  int MIndex() const { return FMIndex; }
  int DIndex() const { return FDIndex; }
  int YIndex() const { return FYIndex; }
  // The wheel that the last post changed (the highest one when several did).
  int SlotIndex() const { return FSlotIndex; }

  TIWAsyncScrolledEvent OnAsyncScrolled;

  // Rebuilds the wheels of the mode from Date and Time; leaves the
  // developer's wheels alone in smDefault.
  void PresetSlots();
  // Refills the mode's wheels in place (selections too when Select).
  void UpdateSlots(bool Select);

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // Takes the posted "i^j^k" indexes, then the date or time they mean. A
  // text that does not fit the wheels (piece count, numbers, ranges), or
  // that moves only read-only wheels, is refused (EIWValueRefused): no
  // event of the request runs. A read-only wheel never takes a posted index.
  void SetValue(const std::string& AValue) override;
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncScrolled".
  void DoOnAsyncScrolled(TStringList& EventParams);

 private:
  TOnDemand<TIPhoneSpinnerAppearance> FAppearance;
  TDate FDate = 0;
  TPEXSpinnerMode FMode = smDefault;
  TPEXMonthFormat FMonthFormat = mfmm;
  TOnDemand<TIPhoneSpinnerScriptEvents> FScriptEvents;
  int FSlotIndex = 0;
  TIPhoneSpinnerSlots FSlots;
  TTime FTime = 0;
  TPEXTimeFormat FTimeFormat = tm24Hour;
  int FYearFrom = 0;
  int FYearTo = 0;
  int FMIndex = -1;
  int FDIndex = -1;
  int FYIndex = -1;
};

}  // namespace tapkit
