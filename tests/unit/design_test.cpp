// Design time: the palette page and its order, the palette bitmaps compiled
// into the library, the text forms of property values, and a form file
// drawn as the designer draws it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/IWQVOiPhoneReg.h"
#include "controls/ZUDErozoButton.h"
#include "gfx/Bitmap.h"
#include "ide/DesignIntf.h"
#include "ide/FormDesigner.h"
#include "rtl/Streaming.h"
#include "web/Controls.h"

using namespace tapkit;

namespace {

// Compared element by element, so position counts. The order is not alphabetical to the end:
// Spinner and Popup follow Trackbar, and sorting the list would break the comparison.
const std::vector<std::string> PaletteOrder = {
    "TPEXIPhoneButton",        "TPEXIPhoneEdit",          "TPEXIPhoneEmailLabel",   "TPEXIPhoneFooter",
    "TPEXIPhoneGeolocation",   "TPEXIPhoneHeader",        "TPEXIPhoneList",         "TPEXIPhoneLocationLabel",
    "TPEXIPhoneMenu",          "TPEXIPhoneOnOffButton",   "TPEXIPhonePageFlip",     "TPEXIPhonePageTransition",
    "TPEXIPhonePhoneLabel",    "TPEXIPhoneRegion",        "TPEXIPhoneScrollRegion", "TPEXIPhoneSMSLabel",
    "TPEXIPhoneStyle",         "TPEXIPhoneTrackbar",      "TPEXIPhoneSpinner",      "TPEXIPhonePopup"};

TEST(Palette, TheTwentyControlsOnOnePageInOrderOnceEvenWhenRegisteredTwice) {
  IWQVOiPhoneReg::Register();
  // The second call has to leave the page as it was. A class added again would make Names longer
  // than the twenty expected, and the vector comparison below would fail.
  IWQVOiPhoneReg::Register();
  const TPalettePage* Page = FindPalettePage("QVO IW iPhone");
  ASSERT_NE(Page, nullptr);
  std::vector<std::string> Names;
  for (const TClass* C : Page->Classes) Names.push_back(C->Name());
  EXPECT_EQ(Names, PaletteOrder);
  // The lookup ignores case and has to return the very class object of the button, since addresses
  // are compared and not names.
  EXPECT_EQ(FindPaletteClass("tpexiphonebutton"), &TPEXIPhoneButton::StaticClass());
}

TEST(Palette, EachControlHasItsBitmapOf24By24AtTheDepthItIsKeptAt) {
  // These six are kept at 8 bits per pixel; the other fourteen names in PaletteOrder are expected
  // at 24.
  const std::vector<std::string> EightBit = {"TPEXIPhoneFooter", "TPEXIPhoneHeader", "TPEXIPhonePageTransition",
                                             "TPEXIPhonePopup",  "TPEXIPhoneRegion", "TPEXIPhoneScrollRegion"};
  for (const std::string& Name : PaletteOrder) {
    SCOPED_TRACE(Name);
    const std::string_view Data = IWQVOiPhoneReg::PaletteBitmap(Name);
    ASSERT_FALSE(Data.empty());
    const TBitmapInfo Info = ReadBitmapInfo(Data);
    EXPECT_EQ(Info.Width, 24);
    EXPECT_EQ(Info.Height, 24);
    const bool Eight = std::find(EightBit.begin(), EightBit.end(), Name) != EightBit.end();
    EXPECT_EQ(Info.BitsPerPixel, Eight ? 8 : 24);
    // The resource is found by the class name in capitals, and it shows something.
    EXPECT_EQ(IWQVOiPhoneReg::PaletteBitmap(UpperCase(Name)).data(), Data.data());
    auto Picture = LoadBitmap(Data);
    // Counts changes between neighbours along a row, not distinct colors. X starts at 1 because
    // each pixel is compared with the one to its left, which gives 23 comparisons in each of 24
    // rows; a blank picture would score 0.
    int Colors = 0;
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 1; X < 24; ++X) Colors += Picture->Pixel(X, Y) != Picture->Pixel(X - 1, Y);
    EXPECT_GT(Colors, 10);
  }
  // A class without a palette bitmap gives an empty view and no exception, so callers must test
  // for empty before reading a header.
  EXPECT_TRUE(IWQVOiPhoneReg::PaletteBitmap("TIWLabel").empty());
}

TEST(Bitmaps, BadFilesAreRefusedWithAReason) {
  const std::string_view Good = IWQVOiPhoneReg::PaletteBitmap("TPEXIPhoneButton");
  // A copy, because the view shows the library's own data, which must not be altered.
  std::string FourBit(Good);
  FourBit[28] = 4;  // bits per pixel
  // One file has the wrong signature, one breaks off at 60 bytes, just after the 54 bytes of
  // headers, and one claims a depth of 4 where the button's bitmap has 24.
  for (const std::string& Bad : {std::string("GIF89a"), std::string(Good.substr(0, 60)), FourBit}) {
    EXPECT_THROW(LoadBitmap(Bad), Exception);
  }
}

TEST(PropertyText, ValuesToTextAndBackByKind) {
  TIWAppForm Form(nullptr);
  auto* B = new TPEXIPhoneButton(&Form);
  // Text properties keep their blanks at both ends; trimming the value on the way in would lose
  // part of a caption.
  SetPropertyText(*B, "Caption", "  spaced  ");
  EXPECT_EQ(B->Caption(), "  spaced  ");
  SetPropertyText(*B, "Font.Color", "clWebRed");
  EXPECT_EQ(B->Font().Color(), clRed);  // the web name of pure red
  SetPropertyText(*B, "Font.Color", "$00123456");
  EXPECT_EQ(B->Font().Color(), 0x123456);
  SetPropertyText(*B, "ButtonType", "btRound");
  EXPECT_EQ(B->ButtonType(), btRound);
  SetPropertyText(*B, "Font.Style", "[fsBold, fsItalic]");
  // The path ends at the font, not at the button: Instance is the object that holds Style, so Get
  // has to be called on it and not on *B.
  const TPropertyPath Style = FindPropertyPath(*B, "Font.Style");
  EXPECT_EQ(PropValueToText(*Style.Prop, Style.Prop->Get(*Style.Instance)), "[fsBold,fsItalic]");
  const TPropertyPath Color = FindPropertyPath(*B, "Font.Color");
  // clWebRed and clRed are the same number, so the name that was typed cannot be recovered from
  // the value. The text form settles on the web name.
  SetPropertyText(*B, "Font.Color", "clWebRed");
  EXPECT_EQ(PropValueToText(*Color.Prop, Color.Prop->Get(*Color.Instance)), "clWebRed");

  // In turn: not a number, an unknown enum name, a bare number for an enum, an unknown color, a
  // missing property, a path through a property that has no parts, and a word that is no Boolean.
  for (const auto& [Path, Text] : std::vector<std::pair<std::string, std::string>>{
           {"Width", "wide"}, {"ButtonType", "btNone"}, {"ButtonType", "9"}, {"Font.Color", "reddish"},
           {"Nothing", "1"}, {"Caption.Size", "1"}, {"Enabled", "maybe"}}) {
    SCOPED_TRACE(Path + "=" + Text);
    EXPECT_THROW(SetPropertyText(*B, Path, Text), EConvertError);
  }
  EXPECT_EQ(B->Width() > 0, true);
}

// A parent inside the control itself would close a loop that every walk up
// the tree follows for good.
TEST(Parents, AControlCannotBePlacedInsideItselfInCodeOrInAFormFile) {
  // The form is passed as owner to the three regions, but they lie on nothing until SetParent is
  // called; owner and parent are separate links.
  TIWAppForm Form(nullptr);
  auto* Outer = new TIWRegion(&Form);
  auto* Middle = new TIWRegion(&Form);
  auto* Inner = new TIWRegion(&Form);
  Outer->SetName("Outer");
  Outer->SetParent(&Form);
  Middle->SetParent(Outer);
  Inner->SetParent(Middle);
  // Tried at two depths, since a check of the direct parent alone would catch Middle but let Inner
  // through.
  for (TIWContainer* Into : {static_cast<TIWContainer*>(Inner), static_cast<TIWContainer*>(Middle)}) {
    try {
      Outer->SetParent(Into);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidCast& E) {
      EXPECT_NE(std::string(E.what()).find("Outer cannot be placed in"), std::string::npos) << E.what();
    }
  }
  EXPECT_EQ(Outer->Parent(), &Form);
  // Counts direct children, so the answer is 1 although three regions belong to the form.
  EXPECT_EQ(Form.ControlCount(), 1);
  Inner->SetParent(Outer);  // out of a loop is fine
  EXPECT_EQ(Outer->ControlCount(), 2);

  TIWAppForm Read(nullptr);
  try {
    // A names B before B has been read, so the parents can be linked only once both exist.
    // Whichever link comes second closes the loop.
    ReadComponentsFromJSON(Read, R"({"class": "TIWAppForm", "name": "F", "components": [
      {"class": "TIWRegion", "name": "A", "properties": {"Parent": "B"}},
      {"class": "TIWRegion", "name": "B", "properties": {"Parent": "A"}}]})");
    ADD_FAILURE() << "a loop was read";
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("which is inside it"), std::string::npos) << E.what();
  }
  // A failed read leaves nothing half built: neither A nor B stays on the form.
  EXPECT_EQ(Read.ComponentCount(), 0);
}

// A form file drawn as the designer shows it: a region's outline at its
// bounds, a button's own preview inside it, a top bar across the form.
TEST(FormDrawing, EveryControlsPreviewAtItsBoundsAlignedOnesWhereThePagePutsThem) {
  // Left and Top count from the parent. Ok therefore starts at 10 + 20 = 30 across and 60 + 30 =
  // 90 down on the form, the offsets used in the comparisons below.
  const std::string Json = R"({"class": "TIWAppForm", "name": "Form", "properties": {"Width": 200, "Height": 300},
    "components": [
      {"class": "TIWRegion", "name": "Area", "properties": {"Left": 10, "Top": 60, "Width": 150, "Height": 100, "Parent": "Form"}},
      {"class": "TPEXIPhoneButton", "name": "Ok", "properties": {"Left": 20, "Top": 30, "Width": 100, "Height": 30, "Caption": "OK", "Parent": "Area"}},
      {"class": "TIWRegion", "name": "Bar", "properties": {"Align": "alTop", "Height": 40, "Parent": "Form"}}]})";
  TIWAppForm Form(nullptr);
  Form.SetDesigning(true);
  ReadComponentsFromJSON(Form, Json);
  const auto Picture = PaintDesignForm(Form);
  ASSERT_EQ(Picture->Width(), 200);
  ASSERT_EQ(Picture->Height(), 300);

  // The region's outline: right and bottom edges exclusive.
  EXPECT_EQ(Picture->Pixel(10, 60), clGray);
  // The last column is 10 + 150 - 1 = 159 and the last row 60 + 100 - 1 = 159.
  EXPECT_EQ(Picture->Pixel(159, 159), clGray);
  EXPECT_EQ(Picture->Pixel(160, 159), clWhite);
  // The top bar spans the form.
  EXPECT_EQ(Picture->Pixel(0, 0), clGray);
  EXPECT_EQ(Picture->Pixel(199, 39), clGray);
  auto* Bar = dynamic_cast<TIWBaseControl*>(Form.FindComponent("Bar"));
  // The file gives the bar no width; the 200 comes from its alTop alignment on a form 200 wide.
  EXPECT_EQ(Bar->Width(), 200);

  // The button inside the region, pixel for pixel its own preview.
  TIWAppForm Alone(nullptr);
  // Declared after its owner, so it is destroyed first, while Alone still exists.
  TPEXIPhoneButton Ok(&Alone);
  Ok.SetBounds(0, 0, 100, 30);
  Ok.SetCaption("OK");
  Ok.IWPaint();
  int Different = 0;
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 100; ++X) Different += Picture->Pixel(30 + X, 90 + Y) != Ok.Canvas().Pixel(X, Y);
  EXPECT_EQ(Different, 0);
  EXPECT_NE(Picture->Pixel(32, 90 + 2), Picture->Pixel(32, 90 + 27));  // a gradient, not a flat face

  TPoint Origin;
  // The point lies in Area as well as in Ok, and the innermost control wins. Origin receives its
  // top left corner in form coordinates.
  EXPECT_EQ(DesignControlAt(Form, TPoint{40, 100}, &Origin), Form.FindComponent("Ok"));
  EXPECT_EQ(Origin.X, 30);
  EXPECT_EQ(Origin.Y, 90);
  // Inside Area, but left of Ok, which starts at 30, and below it, as its last row is 119.
  EXPECT_EQ(DesignControlAt(Form, TPoint{15, 150}), Form.FindComponent("Area"));
  // Where no control lies the answer is null and not the form itself.
  EXPECT_EQ(DesignControlAt(Form, TPoint{190, 290}), nullptr);
}

}  // namespace
