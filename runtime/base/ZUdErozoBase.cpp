/*
 * Gives the appearance objects of the controls their starting values and describes their
 * properties to the class system, then adds a few helpers for painting, text and resources. For
 * most groups one set of constants feeds both the constructor and the property list, so a new
 * object and its declared defaults agree. Class descriptors are built on first use, and building
 * one first builds its parent's, so no start-up order between source files matters. The gradient
 * painter and the text splitter keep no state between calls.
 */
#include "base/ZUdErozoBase.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "rtl/SysUtils.h"
#include "web/Application.h"

namespace tapkit {

// The position in the list is the link to the enumeration: btBack is 0 and finds "btBack",
// btSquare is 3 and finds "btSquare". A value added to the enumeration needs its name at the same
// position here.
const std::vector<std::string>& TPEXButtonTypeNames() {
  // A local static is built once, on the first call, and lives until the program ends, so callers
  // may keep the returned reference.
  static const std::vector<std::string> Names{"btBack", "btDefault", "btRound", "btSquare"};
  return Names;
}

// Follows the order of TPEXDevice: diPad is 0, diPhone is 1.
const std::vector<std::string>& TPEXDeviceNames() {
  static const std::vector<std::string> Names{"diPad", "diPhone"};
  return Names;
}

// Follows the order of TPEXOrientation: oHorizontal is 0, oVertical is 1.
const std::vector<std::string>& TPEXOrientationNames() {
  static const std::vector<std::string> Names{"oHorizontal", "oVertical"};
  return Names;
}

// ---------------------------------------------------------------------------
// TIWMargins

const TClass& TIWMargins::StaticClass() {
  // The last argument of each entry is the property's default. The zeros repeat the field
  // initializers in the class, so a change to one needs the same change to the other.
  static const TClass C("TIWMargins", &TPersistent::StaticClass(),
                        TPropList<TIWMargins>()
                            .Integer("Bottom", &TIWMargins::Bottom, &TIWMargins::SetBottom, 0)
                            .Integer("Left", &TIWMargins::Left, &TIWMargins::SetLeft, 0)
                            .Integer("Right", &TIWMargins::Right, &TIWMargins::SetRight, 0)
                            .Integer("Top", &TIWMargins::Top, &TIWMargins::SetTop, 0));
  return C;
}

// Copies the four sides when the source is a margins object or descends from one. Assigning an
// object to itself is harmless, since each field is just written back.
void TIWMargins::Assign(const TPersistent& Source) {
  // The pointer form of dynamic_cast yields null for another type instead of throwing, which
  // leaves the decision to the base class below.
  if (auto* M = dynamic_cast<const TIWMargins*>(&Source)) {
    FBottom = M->FBottom;
    FLeft = M->FLeft;
    FRight = M->FRight;
    FTop = M->FTop;
    return;
  }
  // Reached only for a source that is not a margins object; what happens to it is the base class's
  // decision, and the four sides have not been touched by then.
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------
// TIPhoneIndicator

namespace {
// Each of these is used twice, by the constructor and as the default in the property list.
// Changing the constant changes both together.
constexpr TIWColor IndicatorBGColor = 12631542;
constexpr TIWColor IndicatorBGColorTo = 131247;
constexpr TIWColor IndicatorBorderColor = 16777215;
}  // namespace

TIPhoneIndicator::TIPhoneIndicator()
    : FBGColor(IndicatorBGColor), FBGColorTo(IndicatorBGColorTo), FBorderColor(IndicatorBorderColor) {}

const TClass& TIPhoneIndicator::StaticClass() {
  using T = TIPhoneIndicator;
  // The descriptor is a static, so repeated calls return the same object and its address can serve
  // as the parent link of a derived class.
  static const TClass C("TIPhoneIndicator", &TPersistent::StaticClass(),
                        TPropList<T>()
                            .Color("BGColor", &T::BGColor, &T::SetBGColor, IndicatorBGColor)
                            .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, IndicatorBGColorTo)
                            .Color("BorderColor", &T::BorderColor, &T::SetBorderColor, IndicatorBorderColor));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneButtonAppearance, TIPhonePopupButtonAppearance

namespace {
// The values are matched to TDefaults by position alone: borders run bottom, disabled, left and
// right, top, so 7557175 is the bottom border and 12105912 the disabled one. All eighteen have the
// same type, so the compiler would accept two swapped values without a word.
constexpr TIPhoneButtonAppearance::TDefaults ButtonDefaults{
    7557175,  12105912, 7491382,  4077104,                       // borders
    12690574, 10647384, 10053959, 10185802,                      // gradient
    10322036, 8738886,  7093544,  7290152,                       // hover
    16777215, 16777215, 16777215, 13684944,                      // disabled
    16777215, 12627100};                                         // hot font, shadow

// Same positions as the table above, row by row: borders, gradient, hover, disabled, then hot font
// and shadow. The first value, 7629929, is therefore the popup button's bottom border, where the
// push button has 7557175.
constexpr TIPhoneButtonAppearance::TDefaults PopupButtonDefaults{
    7629929,  12105912, 11184039, 11184039,
    16777215, 16777215, 15789033, 15789033,
    15375995, 14708535, 14508066, 14574372,
    7038047,  3616038,  2629143,  3814191,
    16777215, 0};
}  // namespace

// Delegates to the constructor below, so the push button and the popup button differ only in the
// table they pass.
TIPhoneButtonAppearance::TIPhoneButtonAppearance() : TIPhoneButtonAppearance(ButtonDefaults) {}

// Copies by name, so it does not matter that the table begins with the borders and the fields with
// the backgrounds. A new color needs a line here, a place in TDefaults, a value in both tables and
// an entry in Properties.
TIPhoneButtonAppearance::TIPhoneButtonAppearance(const TDefaults& D)
    : FBGColor(D.BGColor),
      FBGColorTo(D.BGColorTo),
      FBGMirrorColor(D.BGMirrorColor),
      FBGMirrorColorTo(D.BGMirrorColorTo),
      FBGHotColor(D.BGHotColor),
      FBGHotColorTo(D.BGHotColorTo),
      FBGHotMirrorColor(D.BGHotMirrorColor),
      FBGHotMirrorColorTo(D.BGHotMirrorColorTo),
      FBGDisabledColor(D.BGDisabledColor),
      FBGDisabledColorTo(D.BGDisabledColorTo),
      FBGDisabledMirrorColor(D.BGDisabledMirrorColor),
      FBGDisabledMirrorColorTo(D.BGDisabledMirrorColorTo),
      FBorderDisabledColor(D.BorderDisabledColor),
      FBorderBottomColor(D.BorderBottomColor),
      FBorderLeftRightColor(D.BorderLeftRightColor),
      FBorderTopColor(D.BorderTopColor),
      FHotFontColor(D.HotFontColor),
      FShadowColor(D.ShadowColor) {}

// Builds a fresh list at each call, with the defaults taken from D. The accessors are those of the
// base class, which also work on a popup button because it inherits them and adds no fields.
std::vector<TPropInfo> TIPhoneButtonAppearance::Properties(const TDefaults& D) {
  using T = TIPhoneButtonAppearance;
  // The order of the entries is the published order and matches TDefaults, not the order of the
  // fields.
  return TPropList<T>()
      .Color("BorderBottomColor", &T::BorderBottomColor, &T::SetBorderBottomColor, D.BorderBottomColor)
      .Color("BorderDisabledColor", &T::BorderDisabledColor, &T::SetBorderDisabledColor, D.BorderDisabledColor)
      .Color("BorderLeftRightColor", &T::BorderLeftRightColor, &T::SetBorderLeftRightColor, D.BorderLeftRightColor)
      .Color("BorderTopColor", &T::BorderTopColor, &T::SetBorderTopColor, D.BorderTopColor)
      .Color("BGColor", &T::BGColor, &T::SetBGColor, D.BGColor)
      .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, D.BGColorTo)
      .Color("BGMirrorColor", &T::BGMirrorColor, &T::SetBGMirrorColor, D.BGMirrorColor)
      .Color("BGMirrorColorTo", &T::BGMirrorColorTo, &T::SetBGMirrorColorTo, D.BGMirrorColorTo)
      .Color("BGHotColor", &T::BGHotColor, &T::SetBGHotColor, D.BGHotColor)
      .Color("BGHotColorTo", &T::BGHotColorTo, &T::SetBGHotColorTo, D.BGHotColorTo)
      .Color("BGHotMirrorColor", &T::BGHotMirrorColor, &T::SetBGHotMirrorColor, D.BGHotMirrorColor)
      .Color("BGHotMirrorColorTo", &T::BGHotMirrorColorTo, &T::SetBGHotMirrorColorTo, D.BGHotMirrorColorTo)
      .Color("BGDisabledColor", &T::BGDisabledColor, &T::SetBGDisabledColor, D.BGDisabledColor)
      .Color("BGDisabledColorTo", &T::BGDisabledColorTo, &T::SetBGDisabledColorTo, D.BGDisabledColorTo)
      .Color("BGDisabledMirrorColor", &T::BGDisabledMirrorColor, &T::SetBGDisabledMirrorColor,
             D.BGDisabledMirrorColor)
      .Color("BGDisabledMirrorColorTo", &T::BGDisabledMirrorColorTo, &T::SetBGDisabledMirrorColorTo,
             D.BGDisabledMirrorColorTo)
      .Color("HotFontColor", &T::HotFontColor, &T::SetHotFontColor, D.HotFontColor)
      .Color("ShadowColor", &T::ShadowColor, &T::SetShadowColor, D.ShadowColor);
}

const TClass& TIPhoneButtonAppearance::StaticClass() {
  // Properties runs once for this class, when the static is first initialized with the push
  // button's table.
  static const TClass C("TIPhoneButtonAppearance", &TPersistent::StaticClass(), Properties(ButtonDefaults));
  return C;
}

TIPhonePopupButtonAppearance::TIPhonePopupButtonAppearance() : TIPhoneButtonAppearance(PopupButtonDefaults) {}

const TClass& TIPhonePopupButtonAppearance::StaticClass() {
  // The parent is the push button's descriptor, yet the full list is given again: a default is
  // part of its property entry, so other defaults need other entries. BGColor, for example, is
  // listed with 16777215 here and with 12690574 in the parent.
  static const TClass C("TIPhonePopupButtonAppearance", &TIPhoneButtonAppearance::StaticClass(),
                        Properties(PopupButtonDefaults));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneOnOffButtonAppearance

namespace {
// Holds the defaults as member initializers, so each value stands beside its name and the order
// has no meaning, unlike in the positional button tables.
struct TOnOffDefaults {
  TIWColor DisabledBGColor = 13684944, DisabledBGColorTo = 16777215, DisabledBorderColor = 12105912;
  TIWColor OffBGColor = 11908533, OffBGColorTo = 16777215, OffBorderColor = 10592673, OffBorderTopColor = 8224125;
  TIWColor OnBGColor = 11688489, OnBGColorTo = 16559478, OnBorderColor = 8992777;
  TIWColor ThumbBGColor = 13553358, ThumbBGColorTo = 16514043, ThumbBorderColor = 9539985,
           ThumbBorderTopColor = 15724527;
};
// The empty braces take every value from the initializers above. Being constexpr, the object is
// ready before any constructor or descriptor that reads it can run.
constexpr TOnOffDefaults OnOffDefaults{};
}  // namespace

// Reads the same object as the property list below, so the two cannot drift apart when a default
// is edited.
TIPhoneOnOffButtonAppearance::TIPhoneOnOffButtonAppearance()
    : FDisabledBGColor(OnOffDefaults.DisabledBGColor),
      FDisabledBGColorTo(OnOffDefaults.DisabledBGColorTo),
      FDisabledBorderColor(OnOffDefaults.DisabledBorderColor),
      FOffBGColor(OnOffDefaults.OffBGColor),
      FOffBGColorTo(OnOffDefaults.OffBGColorTo),
      FOffBorderColor(OnOffDefaults.OffBorderColor),
      FOffBorderTopColor(OnOffDefaults.OffBorderTopColor),
      FOnBGColor(OnOffDefaults.OnBGColor),
      FOnBGColorTo(OnOffDefaults.OnBGColorTo),
      FOnBorderColor(OnOffDefaults.OnBorderColor),
      FThumbBGColor(OnOffDefaults.ThumbBGColor),
      FThumbBGColorTo(OnOffDefaults.ThumbBGColorTo),
      FThumbBorderColor(OnOffDefaults.ThumbBorderColor),
      FThumbBorderTopColor(OnOffDefaults.ThumbBorderTopColor) {}

const TClass& TIPhoneOnOffButtonAppearance::StaticClass() {
  using T = TIPhoneOnOffButtonAppearance;
  // Only a short name for the entries below; it refers to the constant and copies nothing.
  const auto& D = OnOffDefaults;
  static const TClass C(
      "TIPhoneOnOffButtonAppearance", &TPersistent::StaticClass(),
      TPropList<T>()
          .Color("DisabledBGColor", &T::DisabledBGColor, &T::SetDisabledBGColor, D.DisabledBGColor)
          .Color("DisabledBGColorTo", &T::DisabledBGColorTo, &T::SetDisabledBGColorTo, D.DisabledBGColorTo)
          .Color("DisabledBorderColor", &T::DisabledBorderColor, &T::SetDisabledBorderColor, D.DisabledBorderColor)
          .Color("OffBGColor", &T::OffBGColor, &T::SetOffBGColor, D.OffBGColor)
          .Color("OffBGColorTo", &T::OffBGColorTo, &T::SetOffBGColorTo, D.OffBGColorTo)
          .Color("OffBorderColor", &T::OffBorderColor, &T::SetOffBorderColor, D.OffBorderColor)
          .Color("OffBorderTopColor", &T::OffBorderTopColor, &T::SetOffBorderTopColor, D.OffBorderTopColor)
          .Color("OnBGColor", &T::OnBGColor, &T::SetOnBGColor, D.OnBGColor)
          .Color("OnBGColorTo", &T::OnBGColorTo, &T::SetOnBGColorTo, D.OnBGColorTo)
          .Color("OnBorderColor", &T::OnBorderColor, &T::SetOnBorderColor, D.OnBorderColor)
          .Color("ThumbBGColor", &T::ThumbBGColor, &T::SetThumbBGColor, D.ThumbBGColor)
          .Color("ThumbBGColorTo", &T::ThumbBGColorTo, &T::SetThumbBGColorTo, D.ThumbBGColorTo)
          .Color("ThumbBorderColor", &T::ThumbBorderColor, &T::SetThumbBorderColor, D.ThumbBorderColor)
          .Color("ThumbBorderTopColor", &T::ThumbBorderTopColor, &T::SetThumbBorderTopColor, D.ThumbBorderTopColor));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneTrackbarAppearance

namespace {
// Some values occur twice on purpose of the pairing they form: 8796682 is both FillBGColor and
// FillBGMirrorColorTo, and 13487565 is both ThumbBGColor and ThumbHotBGColorTo. They are separate
// literals, so changing one leaves the other as it was.
struct TTrackbarDefaults {
  TIWColor BGColor = 9539985, BGColorTo = 16777215, BorderColor = 14671839;
  TIWColor FillBGColor = 8796682, FillBGColorTo = 15174988, FillBGMirrorColor = 16100203,
           FillBGMirrorColorTo = 8796682;
  TIWColor ThumbBGColor = 13487565, ThumbBGColorTo = 16448250, ThumbHotBGColor = 11974326,
           ThumbHotBGColorTo = 13487565, ThumbBorderColor = 12105912;
};
constexpr TTrackbarDefaults TrackbarDefaults{};
}  // namespace

// Covers all twelve fields, which have no initializers of their own in the class; a field added
// there needs a line here to start with a known value.
TIPhoneTrackbarAppearance::TIPhoneTrackbarAppearance()
    : FBGColor(TrackbarDefaults.BGColor),
      FBGColorTo(TrackbarDefaults.BGColorTo),
      FBorderColor(TrackbarDefaults.BorderColor),
      FFillBGColor(TrackbarDefaults.FillBGColor),
      FFillBGColorTo(TrackbarDefaults.FillBGColorTo),
      FFillBGMirrorColor(TrackbarDefaults.FillBGMirrorColor),
      FFillBGMirrorColorTo(TrackbarDefaults.FillBGMirrorColorTo),
      FThumbBGColor(TrackbarDefaults.ThumbBGColor),
      FThumbBGColorTo(TrackbarDefaults.ThumbBGColorTo),
      FThumbHotBGColor(TrackbarDefaults.ThumbHotBGColor),
      FThumbHotBGColorTo(TrackbarDefaults.ThumbHotBGColorTo),
      FThumbBorderColor(TrackbarDefaults.ThumbBorderColor) {}

const TClass& TIPhoneTrackbarAppearance::StaticClass() {
  using T = TIPhoneTrackbarAppearance;
  const auto& D = TrackbarDefaults;
  // Built on the first call and kept. Later calls skip the whole list and return the same
  // descriptor.
  static const TClass C(
      "TIPhoneTrackbarAppearance", &TPersistent::StaticClass(),
      TPropList<T>()
          .Color("BGColor", &T::BGColor, &T::SetBGColor, D.BGColor)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, D.BGColorTo)
          .Color("BorderColor", &T::BorderColor, &T::SetBorderColor, D.BorderColor)
          .Color("FillBGColor", &T::FillBGColor, &T::SetFillBGColor, D.FillBGColor)
          .Color("FillBGColorTo", &T::FillBGColorTo, &T::SetFillBGColorTo, D.FillBGColorTo)
          .Color("FillBGMirrorColor", &T::FillBGMirrorColor, &T::SetFillBGMirrorColor, D.FillBGMirrorColor)
          .Color("FillBGMirrorColorTo", &T::FillBGMirrorColorTo, &T::SetFillBGMirrorColorTo, D.FillBGMirrorColorTo)
          .Color("ThumbBGColor", &T::ThumbBGColor, &T::SetThumbBGColor, D.ThumbBGColor)
          .Color("ThumbBGColorTo", &T::ThumbBGColorTo, &T::SetThumbBGColorTo, D.ThumbBGColorTo)
          .Color("ThumbHotBGColor", &T::ThumbHotBGColor, &T::SetThumbHotBGColor, D.ThumbHotBGColor)
          .Color("ThumbHotBGColorTo", &T::ThumbHotBGColorTo, &T::SetThumbHotBGColorTo, D.ThumbHotBGColorTo)
          .Color("ThumbBorderColor", &T::ThumbBorderColor, &T::SetThumbBorderColor, D.ThumbBorderColor));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneSpinnerAppearance

namespace {
// The four spinner colors are plain constants rather than a struct; as elsewhere, the constructor
// and the property list both read them.
constexpr TIWColor SpinnerDisabledBGColor = 12632256;
constexpr TIWColor SpinnerSelectorBorderColor = 9930362;
constexpr TIWColor SpinnerSelectorColor = 15060942;
constexpr TIWColor SpinnerSelectorMirrorColor = 11957877;
}  // namespace

TIPhoneSpinnerAppearance::TIPhoneSpinnerAppearance()
    : FDisabledBGColor(SpinnerDisabledBGColor),
      FSelectorBorderColor(SpinnerSelectorBorderColor),
      FSelectorColor(SpinnerSelectorColor),
      FSelectorMirrorColor(SpinnerSelectorMirrorColor) {}

const TClass& TIPhoneSpinnerAppearance::StaticClass() {
  using T = TIPhoneSpinnerAppearance;
  static const TClass C(
      "TIPhoneSpinnerAppearance", &TPersistent::StaticClass(),
      TPropList<T>()
          .Color("DisabledBGColor", &T::DisabledBGColor, &T::SetDisabledBGColor, SpinnerDisabledBGColor)
          .Color("SelectorBorderColor", &T::SelectorBorderColor, &T::SetSelectorBorderColor,
                 SpinnerSelectorBorderColor)
          .Color("SelectorColor", &T::SelectorColor, &T::SetSelectorColor, SpinnerSelectorColor)
          .Color("SelectorMirrorColor", &T::SelectorMirrorColor, &T::SetSelectorMirrorColor,
                 SpinnerSelectorMirrorColor));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhonePopupAppearance

namespace {
constexpr TIWColor PopupBGColor = 11775145;
// Shared by four properties: BGColorTo, BGMirrorColor, BGMirrorColorTo and BorderColorBottom.
// Changing it moves the default of all four, in the constructor and in the property list.
constexpr TIWColor PopupDark = 2233103;
constexpr TIWColor PopupBorderColorTop = 7499115;
}  // namespace

// Starts from fields that are already zero and sets the defaults through the setters. These are
// not virtual and only store the value, so calling them from a constructor has no side effects.
TIPhonePopupAppearance::TIPhonePopupAppearance() {
  SetBGColor(PopupBGColor);
  SetBGColorTo(PopupDark);
  SetBGMirrorColor(PopupDark);
  SetBGMirrorColorTo(PopupDark);
  SetBorderColorBottom(PopupDark);
  SetBorderColorTop(PopupBorderColorTop);
}

const TClass& TIPhonePopupAppearance::StaticClass() {
  using T = TIPhonePopupAppearance;
  // PopupDark has to appear here for the same four properties as in the constructor; otherwise a
  // new popup would differ from its declared defaults.
  static const TClass C(
      "TIPhonePopupAppearance", &TPersistent::StaticClass(),
      TPropList<T>()
          .Color("BGColor", &T::BGColor, &T::SetBGColor, PopupBGColor)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, PopupDark)
          .Color("BGMirrorColor", &T::BGMirrorColor, &T::SetBGMirrorColor, PopupDark)
          .Color("BGMirrorColorTo", &T::BGMirrorColorTo, &T::SetBGMirrorColorTo, PopupDark)
          .Color("BorderColorBottom", &T::BorderColorBottom, &T::SetBorderColorBottom, PopupDark)
          .Color("BorderColorTop", &T::BorderColorTop, &T::SetBorderColorTop, PopupBorderColorTop));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneListItemAppearance

namespace {
// Used for both ends of the item background, so a new list item starts with the same color from
// end to end, and also for the font of a selected item.
constexpr TIWColor ListWhite = 16777215;
constexpr TIWColor ListDetailFontColor = 8421504;
constexpr TIWColor ListSelectedBGColor = 16090690;
constexpr TIWColor ListSelectedBGColorTo = 14372633;
constexpr int ListHeight = 30;
constexpr int ListPadding = 5;

// Sets color, style and size and leaves the rest of the font as its own constructor made it.
void SetFont(TIWFont& Font, TIWColor Color, TFontStyles Style, int Size) {
  Font.SetColor(Color);
  Font.SetStyle(Style);
  Font.SetSize(Size);
}
}  // namespace

// The fonts, the margins and the detail image are not named in the initializer list, so they are
// default-constructed first; the body then adjusts the ones that start differently.
TIPhoneListItemAppearance::TIPhoneListItemAppearance()
    : FBGColor(ListWhite),
      FBGColorTo(ListWhite),
      FDetailFontColor(ListDetailFontColor),
      FHeight(ListHeight),
      FPadding(ListPadding),
      FShowImage(true),
      FSelectedBGColor(ListSelectedBGColor),
      FSelectedBGColorTo(ListSelectedBGColorTo),
      FSelectedFontColor(ListWhite),
      FImageHeight(-1),
      FImageWidth(-1) {
  // Caption and section start alike, but they are two separate fonts, and editing one does not
  // affect the other.
  SetFont(FCaptionFont, 2236962, fsBold, 17);
  SetFont(FSectionFont, 2236962, fsBold, 17);
  // Passing the font's own style back keeps it as constructed, so only color and size change for
  // the notes and, in the next line, for the value.
  SetFont(FNotesFont, 8947848, FNotesFont.Style(), 14);
  SetFont(FValueFont, 8868920, FValueFont.Style(), 17);
  // Only the sides named here change; the others stay 0. The notes, for example, start with a left
  // margin of 35 and nothing on the other three sides, and the detail margins stay 0 all round.
  FCaptionMargins.SetTop(7);
  FImageMargins.SetRight(5);
  FNotesMargins.SetLeft(35);
  FValueMargins.SetTop(7);
  FValueMargins.SetRight(2);
}

const TClass& TIPhoneListItemAppearance::StaticClass() {
  using T = TIPhoneListItemAppearance;
  // Fonts and margins are listed by accessor alone, with neither setter nor default: they are
  // objects owned by the item and are reached through it. Their starting values come from the
  // constructor. SelectedFontColor is the one color listed without a default.
  static const TClass C(
      "TIPhoneListItemAppearance", &TPersistent::StaticClass(),
      TPropList<T>()
          .Object<TIWFont>("CaptionFont", &T::CaptionFont)
          .Object<TIWMargins>("CaptionMargins", &T::CaptionMargins)
          .Color("BGColor", &T::BGColor, &T::SetBGColor, ListWhite)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, ListWhite)
          .Color("DetailFontColor", &T::DetailFontColor, &T::SetDetailFontColor, ListDetailFontColor)
          .String("DetailImage", &T::DetailImage, &T::SetDetailImage, std::string())
          .Object<TIWMargins>("DetailMargins", &T::DetailMargins)
          .Integer("Height", &T::Height, &T::SetHeight, ListHeight)
          .Object<TIWMargins>("ImageMargins", &T::ImageMargins)
          .Integer("ImageHeight", &T::ImageHeight, &T::SetImageHeight, -1)
          .Integer("ImageWidth", &T::ImageWidth, &T::SetImageWidth, -1)
          .Integer("Padding", &T::Padding, &T::SetPadding, ListPadding)
          .Boolean("ShowImage", &T::ShowImage, &T::SetShowImage, true)
          .Object<TIWFont>("SectionFont", &T::SectionFont)
          .Color("SelectedBGColor", &T::SelectedBGColor, &T::SetSelectedBGColor, ListSelectedBGColor)
          .Color("SelectedBGColorTo", &T::SelectedBGColorTo, &T::SetSelectedBGColorTo, ListSelectedBGColorTo)
          .Color("SelectedFontColor", &T::SelectedFontColor, &T::SetSelectedFontColor)
          .Object<TIWFont>("NotesFont", &T::NotesFont)
          .Object<TIWMargins>("NotesMargins", &T::NotesMargins)
          .Object<TIWFont>("ValueFont", &T::ValueFont)
          .Object<TIWMargins>("ValueMargins", &T::ValueMargins));
  return C;
}

// ---------------------------------------------------------------------------
// Helpers

void DrawGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& Rect,
                  bool Horizontal) {
  // Only the low 16 bits of Steps count, so 65536 becomes 0. Zero is then raised to one band,
  // which keeps the divisions below defined and paints the whole rectangle in FromColor.
  uint16_t Count = static_cast<uint16_t>(Steps);
  if (Count == 0) Count = 1;
  // A TColor may name a system color instead of holding red, green and blue, so it is resolved
  // before its bytes are taken apart.
  const TColor From = ColorToRGB(FromColor);
  const TColor To = ColorToRGB(ToColor);
  // Red is in the lowest byte, then green, then blue. The value 33023 is 0x0080FF and gives red
  // 255, green 128, blue 0.
  const int FromR = From & 0xFF, FromG = (From >> 8) & 0xFF, FromB = (From >> 16) & 0xFF;
  const int ToR = To & 0xFF, ToG = (To >> 8) & 0xFF, ToB = (To >> 16) & 0xFF;
  // The change per band, negative when the channel falls. Dividing by Count, not by Count - 1,
  // makes the last band stop one step short of ToColor: from 200 to 100 in 4 bands gives 200, 175,
  // 150, 125.
  const float IncR = static_cast<float>(ToR - FromR) / Count;
  const float IncG = static_cast<float>(ToG - FromG) / Count;
  const float IncB = static_cast<float>(ToB - FromB) / Count;
  // The distance between band starts, kept as a fraction so that the remainder is spread over the
  // bands instead of piling up at the end.
  const double Pitch =
      static_cast<double>(Horizontal ? Rect.Right - Rect.Left : Rect.Bottom - Rect.Top) / Count;
  // One pixel more than the whole part of the pitch, so rounded starts leave no gap between bands.
  // A width of 100 in 3 bands has a pitch of 33.33 and a depth of 34: the bands start at 0, 33 and
  // 67 and reach 34, 67 and 101, the last one cut back to 100 when drawn.
  const int Depth = static_cast<int>(Trunc(Pitch)) + 1;

  // Setting a brush color makes the old canvas brush solid again, so the
  // bands fill even after a preview left the brush clear.
  Canvas.Brush().Style = TBrushStyle::bsSolid;
  // The order matters: where two bands overlap, the later one paints over the end of the earlier
  // one. With more bands than pixels several fall on the same pixel and the last one shows.
  for (int N = 0; N < Count; ++N) {
    // Computed from N each time rather than added up, so rounding errors do not accumulate. As N
    // stays below Count, the result stays between the two end values and needs no clamping.
    const int R = FromR + static_cast<int>(Round(N * static_cast<double>(IncR)));
    const int G = FromG + static_cast<int>(Round(N * static_cast<double>(IncG)));
    const int B = FromB + static_cast<int>(Round(N * static_cast<double>(IncB)));
    // Puts the channels back into the byte order they were read in: 255, 128, 0 gives 255 + 128 *
    // 256 = 33023.
    const TColor Band = R + G * 256 + B * 65536;
    // The offset is kept in 16 bits, so the side being divided has to be shorter than 65536
    // pixels.
    const int Offset = static_cast<uint16_t>(Round(N * Pitch));
    Canvas.Pen().Color = Band;
    // Pen and brush get the same color, since Rectangle draws its outline with the pen; another
    // pen color would show as a line around each band.
    Canvas.Brush().Color = Canvas.Pen().Color;
    // Bands lie side by side when Horizontal is set and one below the other otherwise. Only the
    // far edge is clipped, because the extra pixel of depth can pass the rectangle there.
    if (Horizontal)
      Canvas.Rectangle(Rect.Left + Offset, Rect.Top, std::min(Rect.Right, Rect.Left + Offset + Depth), Rect.Bottom);
    else
      Canvas.Rectangle(Rect.Left, Rect.Top + Offset, Rect.Right, std::min(Rect.Bottom, Rect.Top + Offset + Depth));
  }
}

// Taking Input by value lets a caller pass an item of Strings itself: the copy is made before the
// list is cleared.
void Split(char Delimiter, std::string Input, TStrings* Strings) {
  // The list is required and stays the caller's; it is checked before its first use.
  Assert(Strings != nullptr);
  Strings->Clear();
  // Start is the first character of the item being read, P the delimiter that ends it.
  size_t Start = 0;
  for (size_t P = Input.find(Delimiter); P != std::string::npos; P = Input.find(Delimiter, Start)) {
    Strings->Add(Input.substr(Start, P - Start));
    // Stepping just past the delimiter makes two in a row give an empty item: "a,,b" cut at the
    // comma gives "a", "" and "b".
    Start = P + 1;
  }
  // The text after the last delimiter has no delimiter to end it and is added here. After a
  // trailing delimiter Start equals the length, which substr accepts and answers with an empty
  // string; an empty Input likewise gives one empty item.
  Strings->Add(Input.substr(Start));
}

// Both arguments are strings, so a swapped call would compile; the resource name comes first and
// the URL second.
void QVOAddInternalFile(const std::string& ResourceName, const std::string& URL) {
  TIWServerInternalFiles::Add(ResourceName, URL);
}

}  // namespace tapkit
