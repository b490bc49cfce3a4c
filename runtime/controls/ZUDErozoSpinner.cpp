/*
 * Shows a row of wheels and turns their positions into a date, a time or plain selections. Setting
 * the mode rebuilds the wheels in PresetSlots; the setters for date, time, formats and years go
 * through UpdateSlots, which refills the items and, if asked, moves the selections. RenderHTML
 * writes the wheels into the page as a script object. SetValue takes one index a wheel back,
 * checks them all, stores them and passes the result to SetDate or SetTime, which turn the wheels
 * to match. In smDefault the wheels are the developer's and no refresh touches them.
 */
#include "controls/ZUDErozoSpinner.h"

#include <algorithm>
#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"
#include "web/Tags.h"

namespace tapkit {

// A static inside the function is built on the first call, so the list is there when the
// registration further down asks for it during static initialization.
const std::vector<std::string>& TPEXSpinnerModeNames() {
  static const std::vector<std::string> Names{"smDateDMY", "smDateYMD", "smDateMDY",
                                              "smTimeHMS", "smTimeHM",  "smDefault"};
  return Names;
}

const std::vector<std::string>& TPEXTimeFormatNames() {
  static const std::vector<std::string> Names{"tm12Hour", "tm24Hour"};
  return Names;
}

const std::vector<std::string>& TPEXMonthFormatNames() {
  static const std::vector<std::string> Names{"mfm", "mfmm", "mfmmm", "mfmmmm"};
  return Names;
}

namespace {

// The constructor, RenderHTML and IWPaint all impose this height. The style rule for the slots
// wrapper spells out the same 214 px as text, so the two change together.
constexpr int SpinnerHeight = 214;

// The wheel script.
const TLibraryScript gSpinnerScript("IW_JS_QVOSPINNER", "/js/QVOSPINNER.js");

const std::vector<std::string>& AlignmentNames() {
  static const std::vector<std::string> Names{"taLeftJustify", "taRightJustify", "taCenter"};
  return Names;
}

// Value must lie between 0 and 99: 7 gives "07", while 100 would turn the first character into a
// colon.
std::string TwoDigits(int Value) {
  const char Digits[2] = {static_cast<char>('0' + Value / 10), static_cast<char>('0' + Value % 10)};
  return std::string(Digits, 2);
}

// Both ends are included, and item V ends up at index V - From, which the selections rely on. With
// From above To the list stays empty, as happens to the year wheel when YearTo is below YearFrom.
void FillNumbers(TStrings& Items, int From, int To, bool TwoDigit) {
  Items.Clear();
  for (int V = From; V <= To; ++V) Items.Add(TwoDigit ? TwoDigits(V) : std::to_string(V));
}

// Month M sits at index M - 1 in every format, so changing the format alters the text but not what
// a selection means.
void FillMonths(TStrings& Items, TPEXMonthFormat Format) {
  Items.Clear();
  const TFormatSettings& F = FormatSettings();
  for (int M = 1; M <= 12; ++M) {
    switch (Format) {
      case mfm: Items.Add(std::to_string(M)); break;
      case mfmm: Items.Add(TwoDigits(M)); break;
      case mfmmm: Items.Add(F.ShortMonthNames[static_cast<size_t>(M - 1)]); break;
      case mfmmmm: Items.Add(F.LongMonthNames[static_cast<size_t>(M - 1)]); break;
    }
  }
}

void FillAmPm(TStrings& Items) {
  Items.Clear();
  Items.Add("AM");
  Items.Add("PM");
}

// The wheel at Index, or nullptr when the developer's editing left none there.
TIPhoneSpinnerSlot* SlotAt(const TIPhoneSpinnerSlots& Slots, int Index) {
  // The -1 that stands for "no such wheel" is caught here too, so callers need only test the
  // pointer.
  return Index >= 0 && Index < Slots.Count() ? Slots.Items(Index) : nullptr;
}

bool IsDateMode(TPEXSpinnerMode Mode) { return Mode == smDateDMY || Mode == smDateYMD || Mode == smDateMDY; }

// Month, day and year wheel indexes of a date mode.
struct TDateLayout {
  int M, D, Y;
};
// For smDateYMD the year is on wheel 0, the month on 1 and the day on 2, returned in the order of
// the struct: {1, 2, 0}.
TDateLayout DateLayout(TPEXSpinnerMode Mode) {
  switch (Mode) {
    case smDateDMY: return {1, 0, 2};
    case smDateYMD: return {1, 2, 0};
    case smDateMDY: return {0, 1, 2};
    default: return {-1, -1, -1};
  }
}

// Equals the number of wheels before it: hour, minute and, in smTimeHMS, second.
int AmPmIndex(TPEXSpinnerMode Mode) { return Mode == smTimeHMS ? 3 : 2; }

// Lines come without their semicolons, which are added here. The views may point into strings put
// together in the call itself, since such temporaries live until the calling statement ends; they
// must not be kept beyond it.
void AppendRule(std::string& Out, std::string_view Selector, std::initializer_list<std::string_view> Lines) {
  Out.append(Selector);
  Out.append(" {\r");
  for (std::string_view L : Lines) {
    Out.push_back(' ');
    Out.append(L);
    Out.append(";\r");
  }
  Out.append("}\r");
}

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneSpinner::StaticClass()), true);

}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneSpinnerSlot

TIPhoneSpinnerSlot::TIPhoneSpinnerSlot(TCollection* ACollection)
    : TCollectionItem(ACollection), FSlots(dynamic_cast<TIPhoneSpinnerSlots*>(ACollection)) {}

TIPhoneSpinnerSlot::~TIPhoneSpinnerSlot() = default;

const TClass& TIPhoneSpinnerSlot::StaticClass() {
  using T = TIPhoneSpinnerSlot;
  static const TClass C("TIPhoneSpinnerSlot", &TCollectionItem::StaticClass(),
                        TPropList<T>()
                            .Enum("Alignment", &T::Alignment, &T::SetAlignment, AlignmentNames(), taLeftJustify)
                            .Color("BGColor", &T::BGColor, &T::SetBGColor, 0xFFFFFF)
                            .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
                            .Color("FontColor", &T::FontColor, &T::SetFontColor, 0)
                            .Object<TStringList>("Items", &T::Items)
                            .String("Name", &T::Name, &T::SetName, "")
                            .Integer("SelectedIndex", &T::SelectedIndex, &T::SetSelectedIndex, 0)
                            .Integer("Tag", &T::Tag, &T::SetTag, 0)
                            .Boolean("Visible", &T::Visible, &T::SetVisible, true));
  return C;
}

// Reports a change even when the value stays the same, as the other setters of the class do. The
// spinner's refresh writes the fields directly and so makes no such report for each wheel.
void TIPhoneSpinnerSlot::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetBGColor(TIWColor Value) {
  FBGColor = Value;
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetEnabled(bool Value) {
  FEnabled = Value;
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetFontColor(TIWColor Value) {
  FFontColor = Value;
  TCollectionItem::Changed();
}

// Replaces the items only; the selected index stays, so a caller that shortens the list has to set
// a fitting one.
void TIPhoneSpinnerSlot::SetItems(const TStrings& Value) {
  FItems.Assign(Value);
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetName(const std::string& Value) {
  FName = Value;
  TCollectionItem::Changed();
}

// Stores the index without a range check, which is left to the caller: SetValue passes on only
// indexes it has compared with the item count.
void TIPhoneSpinnerSlot::SetSelectedIndex(int Value) {
  FSelectedIndex = Value;
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetTag(int Value) {
  FTag = Value;
  TCollectionItem::Changed();
}

void TIPhoneSpinnerSlot::SetVisible(bool Value) {
  FVisible = Value;
  TCollectionItem::Changed();
}

std::string TIPhoneSpinnerSlot::DisplayName() const { return "Slot " + std::to_string(Index()); }

// Copies the fields directly instead of through the setters, so the whole copy is reported once at
// the end. A source of another class is left to the base class.
void TIPhoneSpinnerSlot::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TIPhoneSpinnerSlot*>(&Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (S == this) return;
  FAlignment = S->FAlignment;
  FBGColor = S->FBGColor;
  FEnabled = S->FEnabled;
  FFontColor = S->FFontColor;
  FItems.Assign(S->FItems);
  FName = S->FName;
  FTag = S->FTag;
  FVisible = S->FVisible;
  TCollectionItem::Changed();
}

// ---------------------------------------------------------------------------
// TIPhoneSpinnerSlots

TIPhoneSpinnerSlots::TIPhoneSpinnerSlots(TPEXIPhoneSpinner* AOwner) : TControlItems(AOwner, AOwner), FSpinner(AOwner) {}

const TClass& TIPhoneSpinnerSlots::StaticClass() {
  static const TClass C("TIPhoneSpinnerSlots", &TCollection::StaticClass());
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneSpinnerScriptEvents

const TClass& TIPhoneSpinnerScriptEvents::StaticClass() {
  using T = TIPhoneSpinnerScriptEvents;
  static const TClass C("TIPhoneSpinnerScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("Scrolled", &T::Scrolled));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneSpinner

TPEXIPhoneSpinner::TPEXIPhoneSpinner(TComponent* AOwner) : TIWControl(AOwner), FSlots(this) {
  FDate = Now();
  FMode = smDefault;
  FMonthFormat = mfmm;
  FSlotIndex = 0;
  FTime = Now();
  FTimeFormat = tm24Hour;
  // The year wheel starts with eleven items: created in 2024, it runs from 2024 to 2034.
  FYearFrom = DecodeDateTime(Now()).Year;
  FYearTo = FYearFrom + 10;
  SetWidth(250);
  SetHeight(SpinnerHeight);
}

TPEXIPhoneSpinner::~TPEXIPhoneSpinner() = default;

const TClass& TPEXIPhoneSpinner::StaticClass() {
  using T = TPEXIPhoneSpinner;
  static const TClass C(
      "TPEXIPhoneSpinner", &TIWControl::StaticClass(),
      TPropList<T>()
          .Object<TIPhoneSpinnerAppearance>("Appearance", &T::Appearance)
          .DateTime("Date", &T::Date, &T::SetDate)
          .Boolean("Enabled", &TIWBaseControl::Enabled, &TIWBaseControl::SetEnabled, true)
          .Enum("Mode", &T::Mode, &T::SetMode, TPEXSpinnerModeNames(), smDefault)
          .Enum("MonthFormat", &T::MonthFormat, &T::SetMonthFormat, TPEXMonthFormatNames(), mfmm)
          .Object<TIPhoneSpinnerScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Object<TIPhoneSpinnerSlots>("Slots", &T::Slots)
          .DateTime("Time", &T::Time, &T::SetTime)
          .Enum("TimeFormat", &T::TimeFormat, &T::SetTimeFormat, TPEXTimeFormatNames(), tm24Hour)
          .Integer("YearFrom", &T::YearFrom, &T::SetYearFrom)
          .Integer("YearTo", &T::YearTo, &T::SetYearTo),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneSpinner(O); });
  return C;
}

// Turns the wheels to the new date as well. SetValue ends here with the date it worked out, and
// that is how a day wheel left past the month's end is brought back.
void TPEXIPhoneSpinner::SetDate(TDate Value) {
  FDate = Value;
  UpdateSlots(true);
  Invalidate();
}

// Rebuilds the wheels on every assignment, also of the same mode, which drops items and colors set
// on them by hand. Changing to smDefault leaves the present wheels standing.
void TPEXIPhoneSpinner::SetMode(TPEXSpinnerMode Value) {
  FMode = Value;
  PresetSlots();
  Invalidate();
}

// The selections can stay, because an index means the same month in every format.
void TPEXIPhoneSpinner::SetMonthFormat(TPEXMonthFormat Value) {
  FMonthFormat = Value;
  UpdateSlots(false);
  Invalidate();
}

// The wheels are taken as they come: nothing is refilled, and the day, month and year indexes keep
// the values the mode gave them.
void TPEXIPhoneSpinner::SetSlots(const TIPhoneSpinnerSlots& Value) {
  FSlots.Assign(Value);
  Invalidate();
}

void TPEXIPhoneSpinner::SetTime(TTime Value) {
  FTime = Value;
  UpdateSlots(true);
  Invalidate();
}

void TPEXIPhoneSpinner::SetTimeFormat(TPEXTimeFormat Value) {
  // Has to be worked out before the field is overwritten.
  const bool Switched = Value != FTimeFormat;
  FTimeFormat = Value;
  UpdateSlots(false);
  // The hour items stand for other hours in the other format: the hour and
  // AM/PM wheels follow Time rather than keep an index that now shows
  // another hour, or none.
  if (Switched && (FMode == smTimeHMS || FMode == smTimeHM)) {
    const int Hour = DecodeDateTime(FTime).Hour;
    // The same mapping as in UpdateSlots, applied to the hour alone so that the minute and second
    // wheels keep their positions.
    if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, 0)) S->FSelectedIndex = Value == tm12Hour ? (Hour + 11) % 12 : Hour;
    if (TIPhoneSpinnerSlot* S = Value == tm12Hour ? SlotAt(FSlots, AmPmIndex(FMode)) : nullptr)
      S->FSelectedIndex = Hour >= 12 ? 1 : 0;
  }
  Invalidate();
}

// Year indexes count from YearFrom, so a new start changes what each one means: 2025 is index 5
// when the wheel starts at 2020 but 3 when it starts at 2022. The selection is therefore set again
// from the date.
void TPEXIPhoneSpinner::SetYearFrom(int Value) {
  FYearFrom = Value;
  UpdateSlots(true);
  Invalidate();
}

void TPEXIPhoneSpinner::SetYearTo(int Value) {
  FYearTo = Value;
  UpdateSlots(true);
  Invalidate();
}

void TPEXIPhoneSpinner::PresetSlots() {
  // Cleared before anything else, so that a time mode or smDefault keeps no date wheels from the
  // mode before. RenderHTML passes these values on to the page's script.
  FMIndex = FDIndex = FYIndex = -1;
  if (FMode == smDefault) return;
  // Holds back the collection's change reports while the wheels are removed, added and filled,
  // until the matching EndUpdate.
  FSlots.BeginUpdate();
  FSlots.Clear();
  // The AM/PM wheel of a 12-hour time is added by the refresh below.
  for (int I = 0, N = FMode == smTimeHM ? 2 : 3; I < N; ++I) FSlots.Add()->FAlignment = taCenter;
  if (IsDateMode(FMode)) {
    // Must come before the refresh, which finds the date wheels through these indexes.
    const TDateLayout L = DateLayout(FMode);
    FMIndex = L.M;
    FDIndex = L.D;
    FYIndex = L.Y;
  }
  // The items and selections come from the one refresh that the setters use too.
  UpdateSlots(true);
  FSlots.EndUpdate();
}

// Fills the wheels' items for the mode and, with Select, moves the selections to Date or Time.
// Wheels the developer removed are skipped. It does not invalidate the control; the setters do
// that after the call.
void TPEXIPhoneSpinner::UpdateSlots(bool Select) {
  if (FMode == smDefault) return;
  if (IsDateMode(FMode)) {
    const TDateParts D = DecodeDateTime(FDate);
    if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, FDIndex)) {
      // The wheel offers 31 days in every month; SetValue cuts the day down to the month's length.
      FillNumbers(S->FItems, 1, 31, false);
      if (Select) S->FSelectedIndex = D.Day - 1;
    }
    if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, FMIndex)) {
      FillMonths(S->FItems, FMonthFormat);
      if (Select) S->FSelectedIndex = D.Month - 1;
    }
    if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, FYIndex)) {
      FillNumbers(S->FItems, FYearFrom, FYearTo, false);
      // A year outside the range leaves the wheel where it is: with 2020 to 2030, 2025 selects
      // index 5 and 2035 changes nothing.
      if (Select && D.Year >= FYearFrom && D.Year <= FYearTo) S->FSelectedIndex = D.Year - FYearFrom;
    }
    return;
  }

  const TDateParts T = DecodeDateTime(FTime);
  const bool H12 = FTimeFormat == tm12Hour;
  if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, 0)) {
    if (H12)
      FillNumbers(S->FItems, 1, 12, false);
    else
      FillNumbers(S->FItems, 0, 23, false);
    // Index 0 is the item "1" in 12 hours, so hour 13 gives 24 % 12 = 0 and shows "1", while hours
    // 0 and 12 both give 11 and show "12"; the AM/PM wheel tells them apart.
    if (Select) S->FSelectedIndex = H12 ? (T.Hour + 11) % 12 : T.Hour;
  }
  if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, 1)) {
    FillNumbers(S->FItems, 0, 59, true);
    if (Select) S->FSelectedIndex = T.Minute;
  }
  if (FMode == smTimeHMS)
    if (TIPhoneSpinnerSlot* S = SlotAt(FSlots, 2)) {
      FillNumbers(S->FItems, 0, 59, true);
      if (Select) S->FSelectedIndex = T.Second;
    }
  if (H12) {
    // A time preset in 24 hours has no AM/PM wheel yet: it joins right
    // after the mode's wheels, so that switching the format keeps working.
    const int At = AmPmIndex(FMode);
    TIPhoneSpinnerSlot* S = SlotAt(FSlots, At);
    // A wheel is added only when exactly the mode's own wheels are there, because only then does
    // it land at index At. One that is already there is filled again instead.
    if (!S && FSlots.Count() == At) S = FSlots.Add();
    if (S) {
      S->FAlignment = taCenter;
      FillAmPm(S->FItems);
      // When a format switch adds the wheel, Select is false and SetTimeFormat sets this selection
      // afterwards.
      if (Select) S->FSelectedIndex = T.Hour >= 12 ? 1 : 0;
    }
  }
}

// Takes a text such as "4^0^2" for three wheels. It first checks every piece, then stores the
// indexes, and last works out the date or time from them; a refusal is thrown before any wheel has
// moved.
void TPEXIPhoneSpinner::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  // An empty text reports nothing and leaves the wheels as they are.
  if (AValue.empty()) return;
  TStringList Pieces;
  Split('^', AValue, &Pieces);
  const int Count = FSlots.Count();
  // The page posts one item index per wheel it shows.
  if (Pieces.Count() != Count) throw EIWValueRefused("not one index a wheel");

  // Every piece is checked before any is taken, so that a text the wheels
  // cannot hold changes nothing. A wheel without items posts an empty key.
  std::vector<int> Indexes(static_cast<size_t>(Count));
  bool Turned = false, Locked = false;
  for (int I = 0; I < Count; ++I) {
    const TIPhoneSpinnerSlot& S = *FSlots.Items(I);
    const std::string& P = Pieces[I];
    // Starts as the present index, so a wheel without items, whose piece is never converted, keeps
    // its own.
    int V = S.FSelectedIndex;
    // The conditional binds more loosely than ||, so the conversion and both range tests apply to
    // wheels with items, and an empty wheel accepts just an empty piece or "0".
    if (S.FItems.Count() == 0 ? !(P.empty() || P == "0") : !TryStrToInt(P, V) || V < 0 || V >= S.FItems.Count())
      throw EIWValueRefused("no item " + P + " on wheel " + IntToStr(I));
    // A read-only wheel keeps its item: the page only moves it to follow
    // another wheel (a day past the month's end), which the date repairs.
    if (!S.FEnabled && V != S.FSelectedIndex) {
      Locked = true;
      V = S.FSelectedIndex;
    }
    if (V != S.FSelectedIndex) Turned = true;
    Indexes[static_cast<size_t>(I)] = V;
  }
  // Say the day wheel is read-only on 31 and the month is turned to April: the page also posts day
  // index 29. The day is put back to index 30, the month counts as turned, and the post is
  // accepted; the date below then becomes April 30. Without any free wheel turning, the post is
  // refused.
  if (Locked && !Turned) throw EIWValueRefused("a read-only wheel moved");
  for (int I = 0; I < Count; ++I) {
    TIPhoneSpinnerSlot& S = *FSlots.Items(I);
    if (Indexes[static_cast<size_t>(I)] != S.FSelectedIndex) {
      // When several wheels changed, the last one in order remains here and is the one
      // DoOnAsyncScrolled reports.
      FSlotIndex = I;
      S.SetSelectedIndex(Indexes[static_cast<size_t>(I)]);
    }
  }

  if (IsDateMode(FMode)) {
    const TIPhoneSpinnerSlot* D = SlotAt(FSlots, FDIndex);
    const TIPhoneSpinnerSlot* M = SlotAt(FSlots, FMIndex);
    const TIPhoneSpinnerSlot* Y = SlotAt(FSlots, FYIndex);
    // Without all three wheels no date can be formed, so the stored one stays, while the new
    // selections are kept.
    if (!D || !M || !Y) return;
    // An empty year wheel (YearTo below YearFrom) keeps the date's year.
    const int Year = Y->FItems.Count() > 0 ? FYearFrom + Y->FSelectedIndex : DecodeDateTime(FDate).Year;
    const int Month = M->FSelectedIndex + 1;
    if (Year < 1 || Year > 9999 || Month > 12) return;
    // The page moves a day past the month's end back before it posts; a
    // post that skipped that must not make an impossible date.
    const int Day = std::min(D->FSelectedIndex + 1, DaysInAMonth(Year, Month));
    SetDate(EncodeDate(Year, Month, Day));
  } else if (FMode == smTimeHMS || FMode == smTimeHM) {
    // A missing hour, minute or second wheel counts as 0.
    const int Hours = SlotAt(FSlots, 0) ? FSlots.Items(0)->FSelectedIndex : 0;
    const int Minute = SlotAt(FSlots, 1) ? FSlots.Items(1)->FSelectedIndex : 0;
    const int Second = FMode == smTimeHMS && SlotAt(FSlots, 2) ? FSlots.Items(2)->FSelectedIndex : 0;
    int Hour = Hours;
    if (FTimeFormat == tm12Hour) {
      const TIPhoneSpinnerSlot* AmPm = SlotAt(FSlots, AmPmIndex(FMode));
      // Without an AM/PM choice the hour is ambiguous, so the stored time is kept.
      if (!AmPm || AmPm->FItems.Count() == 0) return;
      const bool PM = AmPm->FItems[AmPm->FSelectedIndex] == "PM";
      // Undoes the mapping of UpdateSlots: index 0 gives 1, or 13 with PM; index 11 gives 0, which
      // is midnight with AM and noon, 12, with PM.
      Hour = (Hours + 1) % 12 + (PM ? 12 : 0);
    }
    if (Hour > 23 || Minute > 59 || Second > 59) return;
    SetTime(EncodeTime(Hour, Minute, Second, 0));
  }
}

void TPEXIPhoneSpinner::Submit(const std::string& AValue) { TIWControl::Submit(AValue); }

// Reports the wheel that SetValue last recorded as changed, with its present selection; before any
// change that is wheel 0.
void TPEXIPhoneSpinner::DoOnAsyncScrolled(TStringList& EventParams) {
  // The wheel reported last may have gone since.
  const TIPhoneSpinnerSlot* S = SlotAt(FSlots, FSlotIndex);
  if (OnAsyncScrolled && S) OnAsyncScrolled(this, EventParams, FSlotIndex, S->FSelectedIndex);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneSpinner::RenderHTML(TIWCompContext& AContext) {
  SetHeight(SpinnerHeight);
  const std::string& H = HTMLName();
  // At least 1, since the column width below divides by it and a spinner may have no wheels.
  const int Count = std::max(1, FSlots.Count());
  const std::string W = std::to_string(Width());

  gSpinnerScript.Require(AContext);
  std::string Async;
  if (OnAsyncScrolled)
    AppendAsyncClick(Async, "onScrolled", HTMLControlImplementation().GetIWCLName(), H, "DoOnAsyncScrolled");
  // Registered with or without a handler, as DoOnAsyncScrolled tests for one itself. Without a
  // handler Async stays empty, and so does the page's ajaxcall function.
  RegisterControlCallBack(AContext, *this, "DoOnAsyncScrolled",
                          [this](TStringList& EventParams) { DoOnAsyncScrolled(EventParams); });

  std::string Out;
  // Only an estimate of the space needed: 12 bytes on top of each item's text cover its key,
  // quotes and separators. Escaping may make the text longer, and the string then simply grows.
  size_t ItemBytes = 0;
  for (int I = 0; I < FSlots.Count(); ++I)
    for (const std::string& Item : FSlots.Items(I)->FItems.Items()) ItemBytes += Item.size() + 12;
  Out.reserve(2048 + ItemBytes + 160 * static_cast<size_t>(FSlots.Count()));

  const std::string Sel = "#" + H + "sw-slots";
  Out.append("<style>\r");
  AppendRule(Out, "  #" + H + "sw-wrapper",
             {"position:absolute", "z-index:1000", "left:0", "width: " + W + "px",
              "font-family:helvetica, sans-serif", "text-align:left"});
  AppendRule(Out, "#" + H + "sw-slots-wrapper",
             {"position:relative", "z-index:999", "display:block", "height:214px", "padding:0 11px",
              "overflow:hidden"});
  AppendRule(Out, Sel, {"display:table", "width:100%"});
  // Three wheels on a width of 250 get at most 83 px each, the division dropping the remainder.
  AppendRule(Out, Sel + " div",
             {"display:table-cell", "max-width: " + std::to_string(Width() / Count) + "px", "height:100%",
              "padding-top:86px", "border-left:2px solid #0d0e0f"});
  AppendRule(Out, Sel + " div:first-child", {"border:0"});
  AppendRule(Out, Sel + " ul", {"padding:0 0 85px 0", "margin:0", "list-style:none"});
  for (int I = 0; I < FSlots.Count(); ++I) {
    const TIPhoneSpinnerSlot& S = *FSlots.Items(I);
    Out.append(Sel);
    Out.append(" .sw-");
    Out.append(std::to_string(I));
    Out.append(" {\r background-color: ");
    AppendColorToRGBString(Out, S.FBGColor);
    Out.append(";\r color: ");
    AppendColorToRGBString(Out, S.FFontColor);
    Out.append(";\r");
    // Left alignment needs no line of its own, because the wrapper's rule already sets it.
    if (S.FAlignment == taRightJustify) Out.append(" text-align:right;\r");
    if (S.FAlignment == taCenter) Out.append(" text-align:center;\r");
    Out.append("}\r");
  }
  AppendRule(Out, Sel + " .sw-readonly", {"background: " + ColorToRGBString(FAppearance.Read().DisabledBGColor())});
  AppendRule(Out, Sel + " li",
             {"padding:0 8px", "height:44px", "overflow:hidden", "font:bold 24px/44px Helvetica,sans-serif"});
  AppendRule(Out, "#" + H + "sw-frame",
             {"position:absolute", "z-index:1000", "left:0", "right:0", "top:0", "height:183px",
              "border-width:16px"});
  Out.append("</style>\r");

  Out.append("<script>\r");
  Out.append(H);
  Out.append("Obj = new SpinningWheel(\"");
  Out.append(H);
  Out.append("\", ");
  Out.append(W);
  Out.append(", \"");
  AppendColorToRGBString(Out, FAppearance.Read().SelectorColor());
  Out.append("\", \"");
  AppendColorToRGBString(Out, FAppearance.Read().SelectorMirrorColor());
  Out.append("\", \"");
  AppendColorToRGBString(Out, FAppearance.Read().SelectorBorderColor());
  Out.append("\", ");
  // Month, day and year wheel in that order; all three are -1 after PresetSlots has set a mode
  // without a date.
  Out.append(std::to_string(FMIndex));
  Out.append(", ");
  Out.append(std::to_string(FDIndex));
  Out.append(", ");
  Out.append(std::to_string(FYIndex));
  Out.append(");\r");
  for (int I = 0; I < FSlots.Count(); ++I) {
    const TIPhoneSpinnerSlot& S = *FSlots.Items(I);
    const std::string Index = std::to_string(I);
    Out.append(" var Slot");
    Out.append(Index);
    Out.append(" = {");
    // Each item is keyed by its index, the same number SetValue expects back, so texts may repeat
    // within a wheel.
    for (int K = 0; K < S.FItems.Count(); ++K) {
      if (K > 0) Out.append(", ");
      Out.append(std::to_string(K));
      Out.append(": \"");
      AppendJSStringEscape(Out, S.FItems[K]);
      Out.push_back('"');
    }
    Out.append("};\r  ");
    Out.append(H);
    Out.append("Obj.addSlot(Slot");
    Out.append(Index);
    Out.append(", \"");
    Out.append(Index);
    Out.push_back(' ');
    // Disabling the whole control shows every wheel as read-only. The word matches the ending of
    // the sw-readonly rule above.
    if (!S.FEnabled || !Enabled()) Out.append("readonly");
    Out.append("\", ");
    Out.append(std::to_string(S.FSelectedIndex));
    Out.append(");\r");
  }
  Out.append("  ");
  Out.append(H);
  Out.append("Obj.cescrolled = function(slotIndex, itemIndex, itemValue){");
  // The developer's lines become the body of this function as they stand and can use slotIndex,
  // itemIndex and itemValue.
  Out.append(FScriptEvents.Read().Scrolled().Text());
  Out.append("};  ");
  Out.append(H);
  Out.append("Obj.ajaxcall = function(){");
  Out.append(Async);
  Out.append("};\r\t");
  Out.append(H);
  // Opened last, once every wheel has been added and both functions are set.
  Out.append("Obj.open();\r</script>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  AddHiddenField(*Tag, H);
  return Tag;
}

// Writes one scrollToValue call for each wheel, with its index and selected item. Items and colors
// are not part of this update, so the calls count on the wheels RenderHTML put into the page.
std::unique_ptr<TIWXMLTag> TPEXIPhoneSpinner::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPhoneSpinner", [this](std::string& S) {
    for (int I = 0; I < FSlots.Count(); ++I) {
      S.append(HTMLName());
      S.append("Obj.scrollToValue(");
      S.append(std::to_string(I));
      S.append(", ");
      S.append(std::to_string(FSlots.Items(I)->FSelectedIndex));
      S.append(");\r");
    }
  });
}

void TPEXIPhoneSpinner::IWPaint() {
  SetHeight(SpinnerHeight);
  TCanvas& C = Canvas();
  C.Brush().Style = TBrushStyle::bsClear;
  const int Count = FSlots.Count();
  // Without wheels the control's name is drawn in the middle; returning here also keeps the
  // division below from meeting a zero.
  if (Count == 0) {
    const std::string& Text = Name();
    C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
    return;
  }
  const int Column = Width() / Count;
  for (int A = 0; A < Count; ++A) {
    const TIPhoneSpinnerSlot& S = *FSlots.Items(A);
    C.Brush().Style = TBrushStyle::bsSolid;
    C.Brush().Color = S.FEnabled ? S.FBGColor : FAppearance.Read().DisabledBGColor();
    // One pixel wider than the column, so that neighbors share a border line: with three wheels on
    // 250 px the first covers 0 to 84 and the second starts at 83.
    C.Rectangle(A * Column, 0, (A + 1) * Column + 1, Height());
    C.Brush().Style = TBrushStyle::bsClear;
    C.Font().Color = S.FFontColor;
    for (int J = 0; J < S.FItems.Count(); ++J) {
      C.Font().Style = J == S.FSelectedIndex ? TFontStyles{fsBold} : TFontStyles{0};
      // The preview lists the items from the top, 18 px a row, so item 3 is drawn at 56; the
      // selected one stands out in bold instead of being centered.
      C.TextOut(A * Column + 3, J * 18 + 2, S.FItems[J]);
    }
  }
}

}  // namespace tapkit
