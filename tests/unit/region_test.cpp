// The device region: its size table and the rule that every assignment of
// Device or DeviceOrientation resizes, its run-time alignment and border,
// and its preview.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/ZUDErozoRegion.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

using namespace tapkit;

namespace {

// Places a device region on a form and checks three things: the size it takes from Device and
// DeviceOrientation, what rendering does to its alignment and border, and the pixels of its
// preview. Setting either property writes the size at once, while alignment and border change when
// RenderHTML runs. These changes are made on the region itself, so the tests read them back from
// its properties.
class Region : public ::testing::Test {
 protected:
  Region() : Form(new TIWAppForm(&App)), R(new TPEXIPhoneRegion(Form)), Context(&App, Page) {
    R->SetName("Region1");
    R->SetParent(Form);
  }

  std::pair<int, int> Size() const { return {R->Width(), R->Height()}; }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneRegion* R;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

}  // namespace

TEST_F(Region, SizeFollowsEveryAssignment) {
  EXPECT_EQ(Size(), std::make_pair(320, 355));
  EXPECT_EQ(R->Device(), diPhone);
  EXPECT_EQ(R->DeviceOrientation(), oVertical);
  EXPECT_TRUE(R->AutoClientAlignAtRuntime());

  R->SetDeviceOrientation(oHorizontal);
  // A horizontal orientation swaps the sides of the vertical size: 320 by 355 becomes 355 by 320,
  // and 768 by 899 becomes 899 by 768.
  EXPECT_EQ(Size(), std::make_pair(355, 320));
  R->SetDevice(diPad);
  EXPECT_EQ(Size(), std::make_pair(899, 768));
  R->SetDeviceOrientation(oVertical);
  EXPECT_EQ(Size(), std::make_pair(768, 899));

  // The same value again still replaces a size changed by hand.
  R->SetBounds(5, 6, 100, 50);
  R->SetDevice(diPad);
  EXPECT_EQ(Size(), std::make_pair(768, 899));
  R->SetBounds(5, 6, 100, 50);
  R->SetDeviceOrientation(oVertical);
  EXPECT_EQ(Size(), std::make_pair(768, 899));
  // The position set by hand survives, as the assignments replace width and height alone.
  EXPECT_EQ(R->Left(), 5);
}

TEST_F(Region, StoredDeviceReplacesStoredSizeOnLoad) {
  R->SetDevice(diPad);
  R->SetDeviceOrientation(oHorizontal);
  const std::string Json = WriteComponentsToJSON(*Form);

  TIWAppForm Loaded(nullptr);
  ReadComponentsFromJSON(Loaded, Json);
  auto* L = dynamic_cast<TPEXIPhoneRegion*>(Loaded.FindComponent("Region1"));
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->Device(), diPad);
  EXPECT_EQ(L->DeviceOrientation(), oHorizontal);
  // A new region measures 320 by 355, so this size shows that both stored values took effect.
  EXPECT_EQ(std::make_pair(L->Width(), L->Height()), std::make_pair(899, 768));
}

TEST_F(Region, RendersClientAlignedWithoutBorder) {
  // A visible border is set first, so that its removal by rendering can be seen.
  R->BorderOptions().SetNumericWidth(3);
  R->BorderOptions().SetStyle(brsDashed);
  std::unique_ptr<TIWHTMLTag> Tag = R->RenderHTML(Context);
  EXPECT_EQ(R->Align(), alClient);
  EXPECT_EQ(R->BorderOptions().NumericWidth(), 0);
  EXPECT_EQ(R->BorderOptions().Style(), brsNone);
  EXPECT_NE(Tag->Params().GetValue("style").find("border:none;"), std::string::npos);
  // The alignment stays for the rest of the region's life.
  R->SetAutoClientAlignAtRuntime(false);
  R->RenderHTML(Context);
  EXPECT_EQ(R->Align(), alClient);
}

TEST_F(Region, KeepsItsDesignedPlaceWithoutAutoAlign) {
  R->SetAutoClientAlignAtRuntime(false);
  R->SetBounds(10, 20, 320, 355);
  R->RenderHTML(Context);
  EXPECT_EQ(R->Align(), alNone);
  // Without the automatic alignment, rendering leaves position and size untouched.
  EXPECT_EQ(R->BoundsRect(), Bounds(10, 20, 320, 355));
}

TEST_F(Region, PreviewFillsWithTheRegionColor) {
  R->SetColor(0x336699);
  R->IWPaint();
  TCanvas& C = R->Canvas();
  // The first pixel, one near the middle and the last one of the 320 by 355 area.
  for (const TPoint P : {TPoint{0, 0}, TPoint{160, 177}, TPoint{319, 354}}) EXPECT_EQ(C.Pixel(P.X, P.Y), 0x336699);
  EXPECT_EQ(C.Brush().Style, TBrushStyle::bsClear);
}

TEST_F(Region, PreviewWithoutAColorIsItsFrameOnWhite) {
  // The page shows the form through such a region, not a black box.
  R->IWPaint();
  TCanvas& C = R->Canvas();
  EXPECT_EQ(C.Pixel(160, 177), 0xFFFFFF);
  // The frame is drawn on the outermost pixels: column 0 here, and the bottom right corner below.
  EXPECT_EQ(C.Pixel(0, 177), clGray);
  EXPECT_EQ(C.Pixel(319, 354), clGray);
}
