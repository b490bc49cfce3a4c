// What the controls share: appearance groups, margins, the menu badge, the
// common enumerations, the design-time gradient painter, the text splitter
// and the registration of the client scripts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "rtl/Classes.h"
#include "rtl/Types.h"
#include "web/Colors.h"
#include "web/Font.h"

namespace tapkit {

// The item events of the list and the menu: the tapped row's or tab's index.
using TItemEvent = std::function<void(TComponent* Sender, int ItemIndex)>;
using TIWAsyncItemEvent = std::function<void(TObject* Sender, TStringList& EventParams, int ItemIndex)>;

// The ordinals run from 0 in this order and index the name lists below, so inserting or moving a
// value means changing the list too. The enumerations are unscoped: their values are visible
// throughout the namespace, and the prefixes keep them apart.
enum TPEXButtonType { btBack, btDefault, btRound, btSquare };
enum TPEXDevice { diPad, diPhone };
enum TPEXOrientation { oHorizontal, oVertical };

// Value names by ordinal, for the published enumeration properties.
const std::vector<std::string>& TPEXButtonTypeNames();
// Two entries, reached by the ordinal of the device. Indexing a vector with [] does no range
// check, so the ordinal must be a valid one.
const std::vector<std::string>& TPEXDeviceNames();
// Two entries as well; as with the other name lists, the reference stays valid for the life of the
// program.
const std::vector<std::string>& TPEXOrientationNames();

// The font that new controls of a kind start with, one for the process: a
// control reads it until it edits a font of its own (TOnDemand::Edit copies
// it then).
template <TIWColor Color, TFontStyles Style, int Size>
const TIWFont& SharedFont() {
  // Every combination of color, style and size is its own instantiation with its own static, so
  // controls that ask for the same three values share one font. The lambda runs once, on the first
  // call, even when several threads arrive together.
  static const TIWFont* const Font = [] {
    // The font is allocated and not deleted, so references to it stay valid even while other
    // static objects are being destroyed at exit.
    auto* F = new TIWFont();
    F->SetColor(Color);
    F->SetStyle(Style);
    F->SetSize(Size);
    return F;
  }();
  // Handed out as const because an edit would show in every control that still reads the shared
  // font.
  return *Font;
}

// Four independent whole numbers, one for each side. They are stored as given: no range is
// enforced and negative values are kept.
class TIWMargins : public TPersistent {
 public:
  // Leaves all sides at 0 through the field initializers below.
  TIWMargins() = default;

  // Gives the class descriptor without needing an object, which is how derived descriptors and
  // registration refer to a class.
  static const TClass& StaticClass();
  // The virtual counterpart: called through a TPersistent reference, it reports the object's real
  // class. A derived class that left it out would be described as its parent.
  const TClass& ClassType() const override { return StaticClass(); }

  int Bottom() const { return FBottom; }
  // Like the other setters here, it only stores the value and tells no owner about the change.
  void SetBottom(int Value) { FBottom = Value; }
  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int Right() const { return FRight; }
  void SetRight(int Value) { FRight = Value; }
  int Top() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }

  // Accepts any persistent object, as the base class does, but copies sides only from another
  // margins object.
  void Assign(const TPersistent& Source) override;

 private:
  // These zeros are also the defaults declared in the property list.
  int FBottom = 0;
  int FLeft = 0;
  int FRight = 0;
  int FTop = 0;
};

// The badge of a menu item.
class TIPhoneIndicator : public TPersistent {
 public:
  // Gives all three colors their defaults; there is no state in which a badge has unset colors.
  TIPhoneIndicator();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // BGColor and BGColorTo are the two ends of one gradient, the naming used by the other
  // appearance groups too. Setting both to the same value gives a plain background.
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { FBGColorTo = Value; }
  TIWColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TIWColor Value) { FBorderColor = Value; }

 private:
  // There are no initializers here, so the constructor is the only place where these fields get
  // their first value.
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  TIWColor FBorderColor;
};

// Colors of the push button and the header buttons.
class TIPhoneButtonAppearance : public TPersistent {
 public:
  // Starts with the push button's defaults; descendants choose others through the protected
  // constructor.
  TIPhoneButtonAppearance();

  static const TClass& StaticClass();
  // Overridden again in the popup's version, so a button appearance held by base reference still
  // reports which of the two it is.
  const TClass& ClassType() const override { return StaticClass(); }

  // The background takes four colors for a state: a pair running from the plain name to the one
  // ending in To, and a second such pair marked Mirror. The same four come again below for the hot
  // and the disabled state.
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { FBGColorTo = Value; }
  TIWColor BGMirrorColor() const { return FBGMirrorColor; }
  void SetBGMirrorColor(TIWColor Value) { FBGMirrorColor = Value; }
  TIWColor BGMirrorColorTo() const { return FBGMirrorColorTo; }
  void SetBGMirrorColorTo(TIWColor Value) { FBGMirrorColorTo = Value; }
  // The hot set is independent of the normal one: changing BGColor leaves BGHotColor alone, so a
  // new color scheme has to set both.
  TIWColor BGHotColor() const { return FBGHotColor; }
  void SetBGHotColor(TIWColor Value) { FBGHotColor = Value; }
  TIWColor BGHotColorTo() const { return FBGHotColorTo; }
  void SetBGHotColorTo(TIWColor Value) { FBGHotColorTo = Value; }
  TIWColor BGHotMirrorColor() const { return FBGHotMirrorColor; }
  void SetBGHotMirrorColor(TIWColor Value) { FBGHotMirrorColor = Value; }
  TIWColor BGHotMirrorColorTo() const { return FBGHotMirrorColorTo; }
  void SetBGHotMirrorColorTo(TIWColor Value) { FBGHotMirrorColorTo = Value; }
  // The disabled set, again four values of its own; none of them is derived from the normal
  // colors.
  TIWColor BGDisabledColor() const { return FBGDisabledColor; }
  void SetBGDisabledColor(TIWColor Value) { FBGDisabledColor = Value; }
  TIWColor BGDisabledColorTo() const { return FBGDisabledColorTo; }
  void SetBGDisabledColorTo(TIWColor Value) { FBGDisabledColorTo = Value; }
  TIWColor BGDisabledMirrorColor() const { return FBGDisabledMirrorColor; }
  void SetBGDisabledMirrorColor(TIWColor Value) { FBGDisabledMirrorColor = Value; }
  TIWColor BGDisabledMirrorColorTo() const { return FBGDisabledMirrorColorTo; }
  void SetBGDisabledMirrorColorTo(TIWColor Value) { FBGDisabledMirrorColorTo = Value; }
  // The disabled state has a single border color, while the bottom, the two sides and the top have
  // one each below.
  TIWColor BorderDisabledColor() const { return FBorderDisabledColor; }
  void SetBorderDisabledColor(TIWColor Value) { FBorderDisabledColor = Value; }
  TIWColor BorderBottomColor() const { return FBorderBottomColor; }
  void SetBorderBottomColor(TIWColor Value) { FBorderBottomColor = Value; }
  // One value serves the left and the right border; they cannot be set apart.
  TIWColor BorderLeftRightColor() const { return FBorderLeftRightColor; }
  void SetBorderLeftRightColor(TIWColor Value) { FBorderLeftRightColor = Value; }
  TIWColor BorderTopColor() const { return FBorderTopColor; }
  void SetBorderTopColor(TIWColor Value) { FBorderTopColor = Value; }
  // The only font color in this group. It belongs to the hot state, and the group holds none for
  // the normal or the disabled state.
  TIWColor HotFontColor() const { return FHotFontColor; }
  void SetHotFontColor(TIWColor Value) { FHotFontColor = Value; }
  TIWColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TIWColor Value) { FShadowColor = Value; }

  // One value per published property, in published order.
  struct TDefaults {
    // The tables of defaults fill these members by position, so moving a name here silently moves
    // the values in every table. A new member belongs at its published place, with a value added
    // to each table.
    TIWColor BorderBottomColor, BorderDisabledColor, BorderLeftRightColor, BorderTopColor;
    TIWColor BGColor, BGColorTo, BGMirrorColor, BGMirrorColorTo;
    TIWColor BGHotColor, BGHotColorTo, BGHotMirrorColor, BGHotMirrorColorTo;
    TIWColor BGDisabledColor, BGDisabledColorTo, BGDisabledMirrorColor, BGDisabledMirrorColorTo;
    // The last row has two members where the others have four, which makes eighteen in total, one
    // for each field of the class.
    TIWColor HotFontColor, ShadowColor;
  };

 protected:
  // Lets a descendant start with its own table while the fields stay private. It is explicit so
  // that a table is not turned into an appearance by accident.
  explicit TIPhoneButtonAppearance(const TDefaults& D);
  // The published list with the given defaults; the popup buttons declare
  // the same properties with their own.
  static std::vector<TPropInfo> Properties(const TDefaults& D);

 private:
  // The fields stand in another order than TDefaults. This order is the one in which they are
  // initialized, and the constructor's list follows it.
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  TIWColor FBGMirrorColor;
  TIWColor FBGMirrorColorTo;
  TIWColor FBGHotColor;
  TIWColor FBGHotColorTo;
  TIWColor FBGHotMirrorColor;
  TIWColor FBGHotMirrorColorTo;
  TIWColor FBGDisabledColor;
  TIWColor FBGDisabledColorTo;
  TIWColor FBGDisabledMirrorColor;
  TIWColor FBGDisabledMirrorColorTo;
  TIWColor FBorderDisabledColor;
  TIWColor FBorderBottomColor;
  TIWColor FBorderLeftRightColor;
  TIWColor FBorderTopColor;
  TIWColor FHotFontColor;
  TIWColor FShadowColor;
};

// The popup's buttons: the same properties, other defaults.
class TIPhonePopupButtonAppearance : public TIPhoneButtonAppearance {
 public:
  // Passes the popup's table to the protected constructor. The class adds no fields, so code
  // written for a button appearance works on it unchanged.
  TIPhonePopupButtonAppearance();

  // Hides the base class's function of the same name. Calling it through the base class name gives
  // the push button's descriptor, with the push button's defaults.
  static const TClass& StaticClass();
  // Needed so that code holding a base reference finds the popup's defaults and not those of the
  // push button.
  const TClass& ClassType() const override { return StaticClass(); }
};

// The colors of the switch, fourteen in four groups: the disabled state, the off side, the on side
// and the thumb. The groups are independent, and no setter adjusts another color.
class TIPhoneOnOffButtonAppearance : public TPersistent {
 public:
  // Sets every field, since none has an initializer below.
  TIPhoneOnOffButtonAppearance();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The disabled state needs only a gradient pair and one border color; it does not tell on from
  // off.
  TIWColor DisabledBGColor() const { return FDisabledBGColor; }
  void SetDisabledBGColor(TIWColor Value) { FDisabledBGColor = Value; }
  TIWColor DisabledBGColorTo() const { return FDisabledBGColorTo; }
  void SetDisabledBGColorTo(TIWColor Value) { FDisabledBGColorTo = Value; }
  TIWColor DisabledBorderColor() const { return FDisabledBorderColor; }
  void SetDisabledBorderColor(TIWColor Value) { FDisabledBorderColor = Value; }
  // The off side has a border color for the top apart from the general one, which the on side
  // below does without.
  TIWColor OffBGColor() const { return FOffBGColor; }
  void SetOffBGColor(TIWColor Value) { FOffBGColor = Value; }
  TIWColor OffBGColorTo() const { return FOffBGColorTo; }
  void SetOffBGColorTo(TIWColor Value) { FOffBGColorTo = Value; }
  TIWColor OffBorderColor() const { return FOffBorderColor; }
  void SetOffBorderColor(TIWColor Value) { FOffBorderColor = Value; }
  TIWColor OffBorderTopColor() const { return FOffBorderTopColor; }
  void SetOffBorderTopColor(TIWColor Value) { FOffBorderTopColor = Value; }
  // The on side has three colors: the gradient pair and one border.
  TIWColor OnBGColor() const { return FOnBGColor; }
  void SetOnBGColor(TIWColor Value) { FOnBGColor = Value; }
  TIWColor OnBGColorTo() const { return FOnBGColorTo; }
  void SetOnBGColorTo(TIWColor Value) { FOnBGColorTo = Value; }
  TIWColor OnBorderColor() const { return FOnBorderColor; }
  void SetOnBorderColor(TIWColor Value) { FOnBorderColor = Value; }
  // The thumb has one set of colors, with no variant for on, off or disabled.
  TIWColor ThumbBGColor() const { return FThumbBGColor; }
  void SetThumbBGColor(TIWColor Value) { FThumbBGColor = Value; }
  TIWColor ThumbBGColorTo() const { return FThumbBGColorTo; }
  void SetThumbBGColorTo(TIWColor Value) { FThumbBGColorTo = Value; }
  TIWColor ThumbBorderColor() const { return FThumbBorderColor; }
  void SetThumbBorderColor(TIWColor Value) { FThumbBorderColor = Value; }
  // Like the off side, the thumb keeps its top border separate, so a change to ThumbBorderColor
  // leaves this one as it is.
  TIWColor ThumbBorderTopColor() const { return FThumbBorderTopColor; }
  void SetThumbBorderTopColor(TIWColor Value) { FThumbBorderTopColor = Value; }

 private:
  // Plain values with no links between them; a field added here also needs a default, a line in
  // the constructor and a property entry.
  TIWColor FDisabledBGColor;
  TIWColor FDisabledBGColorTo;
  TIWColor FDisabledBorderColor;
  TIWColor FOffBGColor;
  TIWColor FOffBGColorTo;
  TIWColor FOffBorderColor;
  TIWColor FOffBorderTopColor;
  TIWColor FOnBGColor;
  TIWColor FOnBGColorTo;
  TIWColor FOnBorderColor;
  TIWColor FThumbBGColor;
  TIWColor FThumbBGColorTo;
  TIWColor FThumbBorderColor;
  TIWColor FThumbBorderTopColor;
};

// The colors of the slider: the track, the filled part of it and the thumb. There is no disabled
// set among its twelve values.
class TIPhoneTrackbarAppearance : public TPersistent {
 public:
  TIPhoneTrackbarAppearance();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The track itself has one gradient pair and a border, without the mirror pair that the filled
  // part has.
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { FBGColorTo = Value; }
  TIWColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TIWColor Value) { FBorderColor = Value; }
  // The filled part uses two pairs, the plain one and the mirror one. By default they are reversed
  // only in part: the mirror pair ends in the color the plain pair starts with.
  TIWColor FillBGColor() const { return FFillBGColor; }
  void SetFillBGColor(TIWColor Value) { FFillBGColor = Value; }
  TIWColor FillBGColorTo() const { return FFillBGColorTo; }
  void SetFillBGColorTo(TIWColor Value) { FFillBGColorTo = Value; }
  TIWColor FillBGMirrorColor() const { return FFillBGMirrorColor; }
  void SetFillBGMirrorColor(TIWColor Value) { FFillBGMirrorColor = Value; }
  TIWColor FillBGMirrorColorTo() const { return FFillBGMirrorColorTo; }
  void SetFillBGMirrorColorTo(TIWColor Value) { FFillBGMirrorColorTo = Value; }
  // The thumb has a normal and a hot gradient pair but one border color, which serves both.
  TIWColor ThumbBGColor() const { return FThumbBGColor; }
  void SetThumbBGColor(TIWColor Value) { FThumbBGColor = Value; }
  TIWColor ThumbBGColorTo() const { return FThumbBGColorTo; }
  void SetThumbBGColorTo(TIWColor Value) { FThumbBGColorTo = Value; }
  // By default the hot pair ends where the normal pair begins, at 13487565; they are still stored
  // apart, and setting one does not move the other.
  TIWColor ThumbHotBGColor() const { return FThumbHotBGColor; }
  void SetThumbHotBGColor(TIWColor Value) { FThumbHotBGColor = Value; }
  TIWColor ThumbHotBGColorTo() const { return FThumbHotBGColorTo; }
  void SetThumbHotBGColorTo(TIWColor Value) { FThumbHotBGColorTo = Value; }
  TIWColor ThumbBorderColor() const { return FThumbBorderColor; }
  void SetThumbBorderColor(TIWColor Value) { FThumbBorderColor = Value; }

 private:
  // First values come from the constructor alone, as there are no initializers here.
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  TIWColor FBorderColor;
  TIWColor FFillBGColor;
  TIWColor FFillBGColorTo;
  TIWColor FFillBGMirrorColor;
  TIWColor FFillBGMirrorColorTo;
  TIWColor FThumbBGColor;
  TIWColor FThumbBGColorTo;
  TIWColor FThumbHotBGColor;
  TIWColor FThumbHotBGColorTo;
  TIWColor FThumbBorderColor;
};

// The smallest of the control groups, with four colors: one for the disabled background and three
// for the selector.
class TIPhoneSpinnerAppearance : public TPersistent {
 public:
  // Fills the four fields from the constants that also serve as property defaults.
  TIPhoneSpinnerAppearance();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWColor DisabledBGColor() const { return FDisabledBGColor; }
  void SetDisabledBGColor(TIWColor Value) { FDisabledBGColor = Value; }
  TIWColor SelectorBorderColor() const { return FSelectorBorderColor; }
  void SetSelectorBorderColor(TIWColor Value) { FSelectorBorderColor = Value; }
  // SelectorColor and SelectorMirrorColor are single colors; unlike the gradients of the other
  // groups, neither has a partner ending in To.
  TIWColor SelectorColor() const { return FSelectorColor; }
  void SetSelectorColor(TIWColor Value) { FSelectorColor = Value; }
  TIWColor SelectorMirrorColor() const { return FSelectorMirrorColor; }
  void SetSelectorMirrorColor(TIWColor Value) { FSelectorMirrorColor = Value; }

 private:
  TIWColor FDisabledBGColor;
  TIWColor FSelectorBorderColor;
  TIWColor FSelectorColor;
  TIWColor FSelectorMirrorColor;
};

// The colors of the popup's own panel. Its buttons are not covered here; they have
// TIPhonePopupButtonAppearance.
class TIPhonePopupAppearance : public TPersistent {
 public:
  // Replaces the zeros of the fields with the real defaults, four of which are the same dark
  // color.
  TIPhonePopupAppearance();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { FBGColorTo = Value; }
  TIWColor BGMirrorColor() const { return FBGMirrorColor; }
  void SetBGMirrorColor(TIWColor Value) { FBGMirrorColor = Value; }
  TIWColor BGMirrorColorTo() const { return FBGMirrorColorTo; }
  void SetBGMirrorColorTo(TIWColor Value) { FBGMirrorColorTo = Value; }
  // Top and bottom borders have their own colors, and the group holds none for the sides.
  TIWColor BorderColorBottom() const { return FBorderColorBottom; }
  void SetBorderColorBottom(TIWColor Value) { FBorderColorBottom = Value; }
  TIWColor BorderColorTop() const { return FBorderColorTop; }
  void SetBorderColorTop(TIWColor Value) { FBorderColorTop = Value; }

 private:
  // The zeros are only a first step before the constructor's body and are not the published
  // defaults.
  TIWColor FBGColor = 0;
  TIWColor FBGColorTo = 0;
  TIWColor FBGMirrorColor = 0;
  TIWColor FBGMirrorColorTo = 0;
  TIWColor FBorderColorBottom = 0;
  TIWColor FBorderColorTop = 0;
};

// The look of the list's items: colors, four fonts and five margins, all
// owned; the font and margins setters copy the given object.
class TIPhoneListItemAppearance : public TPersistent {
 public:
  // Besides the colors and sizes it prepares the fonts and margins, so a new item is usable
  // without further setup.
  TIPhoneListItemAppearance();

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& CaptionFont() { return FCaptionFont; }
  // The overload for a const item gives read access only; the one above lets the caller edit the
  // font in place, without going through the setter.
  const TIWFont& CaptionFont() const { return FCaptionFont; }
  // Assign copies into the existing font instead of replacing it, so a reference obtained earlier
  // from CaptionFont stays valid and shows the new values.
  void SetCaptionFont(const TIWFont& Value) { FCaptionFont.Assign(Value); }
  // Returns the owned object, so item.CaptionMargins().SetTop(7) changes the item directly. The
  // reference must not outlive the item.
  TIWMargins& CaptionMargins() { return FCaptionMargins; }
  const TIWMargins& CaptionMargins() const { return FCaptionMargins; }
  void SetCaptionMargins(const TIWMargins& Value) { FCaptionMargins.Assign(Value); }
  // The background of an item that is not selected; both ends start white, so no gradient shows
  // until one of them is changed.
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  TIWColor BGColorTo() const { return FBGColorTo; }
  void SetBGColorTo(TIWColor Value) { FBGColorTo = Value; }
  TIWColor DetailFontColor() const { return FDetailFontColor; }
  void SetDetailFontColor(TIWColor Value) { FDetailFontColor = Value; }
  // Goes into the page as it stands: HTMLEncode a URL that carries user text.
  const std::string& DetailImage() const { return FDetailImage; }
  // Keeps its own copy of the string. Empty is the starting value and also the declared default.
  void SetDetailImage(const std::string& Value) { FDetailImage = Value; }
  TIWMargins& DetailMargins() { return FDetailMargins; }
  const TIWMargins& DetailMargins() const { return FDetailMargins; }
  void SetDetailMargins(const TIWMargins& Value) { FDetailMargins.Assign(Value); }
  int Height() const { return FHeight; }
  // Starts at 30 and is stored unchecked, so zero and negative heights are kept as given.
  void SetHeight(int Value) { FHeight = Value; }
  TIWMargins& ImageMargins() { return FImageMargins; }
  const TIWMargins& ImageMargins() const { return FImageMargins; }
  void SetImageMargins(const TIWMargins& Value) { FImageMargins.Assign(Value); }
  int Padding() const { return FPadding; }
  void SetPadding(int Value) { FPadding = Value; }
  // Starts true. Switching it off leaves the image size and margins untouched, so they are still
  // there when it is switched on again.
  bool ShowImage() const { return FShowImage; }
  void SetShowImage(bool Value) { FShowImage = Value; }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& SectionFont() { return FSectionFont; }
  const TIWFont& SectionFont() const { return FSectionFont; }
  void SetSectionFont(const TIWFont& Value) { FSectionFont.Assign(Value); }
  // The selected state has its own gradient pair and font color, independent of the normal
  // background above.
  TIWColor SelectedBGColor() const { return FSelectedBGColor; }
  void SetSelectedBGColor(TIWColor Value) { FSelectedBGColor = Value; }
  TIWColor SelectedBGColorTo() const { return FSelectedBGColorTo; }
  void SetSelectedBGColorTo(TIWColor Value) { FSelectedBGColorTo = Value; }
  // One color for the selected item, apart from the colors held inside the four fonts; setting it
  // does not change any of those.
  TIWColor SelectedFontColor() const { return FSelectedFontColor; }
  void SetSelectedFontColor(TIWColor Value) { FSelectedFontColor = Value; }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& NotesFont() { return FNotesFont; }
  const TIWFont& NotesFont() const { return FNotesFont; }
  void SetNotesFont(const TIWFont& Value) { FNotesFont.Assign(Value); }
  TIWMargins& NotesMargins() { return FNotesMargins; }
  const TIWMargins& NotesMargins() const { return FNotesMargins; }
  void SetNotesMargins(const TIWMargins& Value) { FNotesMargins.Assign(Value); }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& ValueFont() { return FValueFont; }
  const TIWFont& ValueFont() const { return FValueFont; }
  void SetValueFont(const TIWFont& Value) { FValueFont.Assign(Value); }
  TIWMargins& ValueMargins() { return FValueMargins; }
  const TIWMargins& ValueMargins() const { return FValueMargins; }
  void SetValueMargins(const TIWMargins& Value) { FValueMargins.Assign(Value); }
  // Height and width both start at -1, a value no real size has, and are set independently of each
  // other.
  int ImageHeight() const { return FImageHeight; }
  void SetImageHeight(int Value) { FImageHeight = Value; }
  int ImageWidth() const { return FImageWidth; }
  void SetImageWidth(int Value) { FImageWidth = Value; }

 private:
  // Fonts and margins are held by value: they are created and destroyed with the item, and no two
  // items share them.
  TIWFont FCaptionFont;
  TIWMargins FCaptionMargins;
  TIWColor FBGColor;
  TIWColor FBGColorTo;
  TIWColor FDetailFontColor;
  std::string FDetailImage;
  TIWMargins FDetailMargins;
  // The numbers and the flag have no initializers here and depend on the constructor's list, which
  // names them in this same order.
  int FHeight;
  TIWMargins FImageMargins;
  int FPadding;
  bool FShowImage;
  TIWFont FSectionFont;
  TIWColor FSelectedBGColor;
  TIWColor FSelectedBGColorTo;
  TIWColor FSelectedFontColor;
  TIWFont FNotesFont;
  TIWMargins FNotesMargins;
  TIWFont FValueFont;
  TIWMargins FValueMargins;
  int FImageHeight;
  int FImageWidth;
};

// Paints Rect as Steps solid bands going from FromColor towards ToColor
// (the design-time stand-in for the CSS gradients).
void DrawGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& Rect,
                  bool Horizontal);

// Cuts Input at every Delimiter into Strings (cleared first); empty items
// are kept, so there is always one item more than there are delimiters.
void Split(char Delimiter, std::string Input, TStrings* Strings);

// Serves the compiled-in resource ResourceName under URL.
void QVOAddInternalFile(const std::string& ResourceName, const std::string& URL);

}  // namespace tapkit
