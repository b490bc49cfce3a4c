// The push button's design-time preview, read back from the canvas: the
// gradient bands of DrawGradient and the caption centred over them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/ZUDErozoButton.h"

#include "TestPaint.h"

using namespace tapkit;

namespace {

using testpaint::GradientRows;

class Preview : public ::testing::Test {
 protected:
  Preview() : B(new TPEXIPhoneButton(&Owner)) { Owner.SetDesigning(true); }

  // Paints, then checks that every pixel outside the caption's box shows
  // the gradient, and returns how many inside show the font color.
  int CheckPaint(TColor From, TColor To, TColor FontColor) {
    B->IWPaint();
    TCanvas& C = B->Canvas();
    EXPECT_EQ(C.Width(), B->Width());
    EXPECT_EQ(C.Height(), B->Height());
    const std::vector<TColor> Rows = GradientRows(From, To, B->Height());
    const int W = C.TextWidth(B->Caption()), H = C.TextHeight(B->Caption());
    const TRect Box = Bounds(B->Width() / 2 - W / 2, B->Height() / 2 - H / 2, W, H);
    int Ink = 0;
    for (int Y = 0; Y < C.Height(); ++Y)
      for (int X = 0; X < C.Width(); ++X) {
        const TColor P = C.Pixel(X, Y);
        if (Box.Contains({X, Y}))
          Ink += P == FontColor;
        else
          EXPECT_EQ(P, Rows[static_cast<size_t>(Y)]) << "pixel " << X << "," << Y << " outside the caption box";
      }
    return Ink;
  }

  TComponent Owner{nullptr};
  TPEXIPhoneButton* B;
};

}  // namespace

TEST_F(Preview, EnabledGradientAndCentredCaption) {
  const TIPhoneButtonAppearance& A = B->Appearance();
  EXPECT_GT(CheckPaint(A.BGColor(), A.BGMirrorColorTo(), B->Font().Color()), 10);
  EXPECT_EQ(B->Canvas().Font().Size, 14);
  EXPECT_EQ(B->Canvas().Font().Style, TFontStyles(fsBold));
  EXPECT_EQ(B->Canvas().Font().Color, 0xFFFFFF);
}

TEST_F(Preview, DisabledUsesDisabledColorsAndFont) {
  B->SetEnabled(false);
  const TIPhoneButtonAppearance& A = B->Appearance();
  EXPECT_GT(CheckPaint(A.BGDisabledColor(), A.BGDisabledMirrorColorTo(), B->DisabledFont().Color()), 10);
  EXPECT_EQ(B->Canvas().Font().Color, 13487565);
}

TEST_F(Preview, OtherSizesCaptionsAndRepaints) {
  B->SetWidth(161);
  B->SetHeight(47);
  B->SetCaption("A wider caption");
  B->Appearance().SetBGColor(0x0000FF);
  B->Appearance().SetBGMirrorColorTo(0x00FF00);
  EXPECT_GT(CheckPaint(0x0000FF, 0x00FF00, 0xFFFFFF), 10);
  // A second paint starts from the clear brush the caption left behind.
  EXPECT_GT(CheckPaint(0x0000FF, 0x00FF00, 0xFFFFFF), 10);

  B->SetCaption("");
  EXPECT_EQ(CheckPaint(0x0000FF, 0x00FF00, 0xFFFFFF), 0);
}
