// The shared base unit: Split, DrawGradient on a real canvas, the published
// defaults of every appearance class, and copying of fonts and margins.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"

using namespace tapkit;

namespace {

// Checks the base unit by direct calls, with the expected results written out or computed here.
// The Split test runs over a table of inputs, while the DrawGradient tests paint a fresh canvas
// and compare single pixels with band colors worked out by hand or by the same formula. For the
// appearance classes, Classes() lists the expected properties, ValueAt() reads each one through
// the class information, and one test walks the whole table. The remaining tests change an object
// after handing it over, or register a resource, and read the result back.
std::vector<std::string> Items(const TStrings& S) {
  std::vector<std::string> V;
  for (int I = 0; I < S.Count(); ++I) V.push_back(S[I]);
  return V;
}

// Packs red into the low byte and blue into the third, so RGB(1, 2, 3) is 0x030201. Nothing is
// masked: each channel must lie in 0 to 255 or it spills into its neighbor.
TColor RGB(int R, int G, int B) { return R | (G << 8) | (B << 16); }

}  // namespace

// ---------------------------------------------------------------------------
// Split

TEST(Split, KeepsEveryItemIncludingEmptyOnes) {
  struct TCase {
    std::string Input;
    std::vector<std::string> Expected;
  };
  // A text with n separators gives n + 1 items: "a^b^^c" has three and gives four, and the empty
  // text has none and gives one empty item. Spaces around a separator belong to the items.
  const TCase Cases[] = {
      {"a^b^^c", {"a", "b", "", "c"}},
      {"a^", {"a", ""}},
      {"^a", {"", "a"}},
      {"", {""}},
      {"^", {"", ""}},
      {" a ^ b", {" a ", " b"}},
      {"abc", {"abc"}},
  };
  for (const TCase& C : Cases) {
    // The list starts with an item so that a Split which appended instead of replacing would fail
    // every case.
    TStringList L{"left over"};
    Split('^', C.Input, &L);
    EXPECT_EQ(Items(L), C.Expected) << "input \"" << C.Input << "\"";
  }
}

TEST(Split, WithoutListRaisesAssertion) {
  // Caught by hand so that the message can be compared too. FAIL() is reached only when Split
  // returns normally.
  try {
    Split('^', "a^b", nullptr);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), "Assertion failure");
  }
}

// ---------------------------------------------------------------------------
// DrawGradient

TEST(DrawGradient, ZeroStepsPaintsTheWholeRectInFromColor) {
  TCanvas C(20, 12);
  const TColor From = RGB(0x33, 0x66, 0x99);
  DrawGradient(C, From, RGB(250, 10, 10), 0, Rect(2, 1, 18, 11), false);
  for (int Y = 0; Y < 12; ++Y)
    for (int X = 0; X < 20; ++X) {
      // The right and bottom edges are exclusive: columns 2 to 17 and rows 1 to 10 are painted,
      // and everything around them keeps the white of a new canvas.
      const bool Inside = X >= 2 && X < 18 && Y >= 1 && Y < 11;
      ASSERT_EQ(C.Pixel(X, Y), Inside ? From : clWhite) << X << "," << Y;
    }
}

TEST(DrawGradient, EqualColorsPaintASolidRect) {
  TCanvas C(16, 40);
  const TColor Color = RGB(12, 200, 77);
  // With equal ends every channel's step is 0, so all 80 bands have one color and any other pixel
  // is a row the bands left out.
  DrawGradient(C, Color, Color, 80, Rect(0, 0, 16, 40), false);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 16; ++X) ASSERT_EQ(C.Pixel(X, Y), Color) << X << "," << Y;
}

// 80 bands over 30 rows: a pitch of 0.375, one-pixel bands, several per
// row; each row keeps the band painted last, the highest n whose offset
// Round(n * 0.375) (ties to even) is that row.
TEST(DrawGradient, EightyStepsOverThirtyRowsKeepTheLastBandOfEachRow) {
  const TColor From = RGB(10, 200, 60), To = RGB(250, 20, 61);
  TCanvas C(8, 30);
  DrawGradient(C, From, To, 80, Rect(0, 0, 8, 30), false);

  // The change per band: 240 / 80 = 3 for red, -180 / 80 = -2.25 for green and 1 / 80 = 0.0125 for
  // blue. The three cover a whole, a negative and a very small step.
  const float Inc[3] = {(250 - 10) / 80.0f, (20 - 200) / 80.0f, (61 - 60) / 80.0f};
  const int Base[3] = {10, 200, 60};
  for (int Row = 0; Row < 30; ++Row) {
    int Last = -1;
    // Later bands overwrite earlier ones, so the search keeps the highest match. For row 29 that
    // is n = 78 (29.25 rounds to 29); n = 79 gives 29.625, which rounds to 30, below the last row,
    // and so matches no row.
    for (int N = 0; N < 80; ++N)
      if (std::nearbyint(N * 0.375) == Row) Last = N;
    // Every row must have a band; without this check a row with none would go on to compute a
    // color from n = -1.
    ASSERT_GE(Last, 0);
    int Ch[3];
    // The rounding is applied to the offset from the start color, not to a running sum, so errors
    // don't build up from band to band.
    for (int K = 0; K < 3; ++K) Ch[K] = Base[K] + static_cast<int>(std::nearbyint(Last * double(Inc[K])));
    for (int X = 0; X < 8; ++X) ASSERT_EQ(C.Pixel(X, Row), RGB(Ch[0], Ch[1], Ch[2])) << "row " << Row;
  }
  // Row 4 holds n = 12 (4.5 rounds to 4); rounding half up would give n = 11.
  EXPECT_EQ(C.Pixel(0, 4), RGB(46, 173, 60));
  // Row 0 holds band 1 (0.375 rounds to 0), already a step away from From.
  EXPECT_EQ(C.Pixel(0, 0), RGB(13, 198, 60));
}

TEST(DrawGradient, ChannelsRoundToEvenAndToColorNeedNotAppear) {
  // 40 levels of red over 80 steps: 0.5 per step, so step 5 gives 2.5 -> 2.
  TCanvas V(4, 80);
  // The pitch is 80 / 80 = 1, so the row number is also the band number in the checks below.
  DrawGradient(V, RGB(100, 0, 0), RGB(140, 0, 0), 80, Rect(0, 0, 4, 80), false);
  // Band 1 adds 0.5, which rounds to the even 0, so the second row still has the start color.
  EXPECT_EQ(V.Pixel(0, 1), RGB(100, 0, 0));
  // Band 3 adds 1.5, which rounds up to the even 2; bands 3 and 5 therefore share a color.
  EXPECT_EQ(V.Pixel(0, 3), RGB(102, 0, 0));
  EXPECT_EQ(V.Pixel(0, 5), RGB(102, 0, 0));
  EXPECT_EQ(V.Pixel(0, 79), RGB(140, 0, 0));  // Round(39.5) = 40

  // Horizontal, pitch 2 with three-pixel bands: the last band (n = 79)
  // ends at 0 + Round(79 * 255 / 80) = 252, not at the 255 asked for.
  TCanvas H(160, 3);
  DrawGradient(H, RGB(0, 0, 0), RGB(255, 0, 0), 80, Rect(0, 0, 160, 3), true);
  EXPECT_EQ(H.Pixel(0, 1), RGB(0, 0, 0));
  // Band 1 starts at column 2 and band 2 at column 4, so column 3 still shows band 1: Round(255 /
  // 80) = Round(3.1875) = 3.
  EXPECT_EQ(H.Pixel(3, 1), RGB(3, 0, 0));
  EXPECT_EQ(H.Pixel(159, 2), RGB(252, 0, 0));
}

TEST(DrawGradient, BandsStayInsideAnOffsetRect) {
  TCanvas C(30, 30);
  // Twenty columns give a pitch of 0.25. The last band's offset is Round(79 * 0.25) = 20, which is
  // column 25, the first one outside the rectangle, so the bands have to be clipped for the check
  // below to hold.
  DrawGradient(C, clBlack, clBlue, 80, Rect(5, 7, 25, 17), true);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) {
      const bool Inside = X >= 5 && X < 25 && Y >= 7 && Y < 17;
      if (!Inside) {
        ASSERT_EQ(C.Pixel(X, Y), clWhite) << X << "," << Y;
      }
    }
  // Shows that something was painted at all; the loop alone would also pass on an untouched
  // canvas.
  EXPECT_NE(C.Pixel(5, 7), clWhite);
}

TEST(DrawGradient, FillsAgainAfterThePreviewLeftTheBrushClear) {
  TCanvas C(10, 20);
  // A clear brush fills nothing, so DrawGradient has to choose a filling style itself and not rely
  // on the one it finds.
  C.Brush().Style = TBrushStyle::bsClear;
  DrawGradient(C, RGB(1, 2, 3), RGB(1, 2, 3), 1, Rect(0, 0, 10, 20), false);
  EXPECT_EQ(C.Pixel(5, 10), RGB(1, 2, 3));
}

TEST(DrawGradient, SystemColorsAreResolved) {
  TCanvas C(4, 4);
  DrawGradient(C, clBtnFace, clBtnFace, 80, Rect(0, 0, 4, 4), false);
  // The expected pixel is the resolved color, since a system color's constant can't simply be
  // split into channels.
  EXPECT_EQ(C.Pixel(1, 1), ColorToRGB(clBtnFace));
}

// ---------------------------------------------------------------------------
// Published defaults

namespace {

// One entry per published property in published order; Value is empty for
// sub-objects, whose own values are listed with a dotted path after them.
struct TExpected {
  std::string Path;
  std::optional<TPropValue> Value;
  // False for a property that has an initial value but no declared default, as with
  // SelectedFontColor below; the test then expects the class information to hold none.
  bool Declared = true;  // a default is declared for it
};

// Pairs a class with a factory, so that one table can hold unrelated classes and the test makes a
// fresh object for each.
struct TClassCase {
  std::string Name;
  std::function<std::unique_ptr<TPersistent>()> Create;
  std::vector<TExpected> Props;
};

// Reads a property by its dotted path. For "CaptionFont.Color" it steps from the root into the
// CaptionFont object, then reads Color there; a path without a dot is read from the root itself.
TPropValue ValueAt(TPersistent& Root, const std::string& Path) {
  TPersistent* Target = &Root;
  std::string Rest = Path;
  // Each pass resolves the part before the first dot, and the loop's last expression then cuts
  // that part off, so Rest ends as the plain property name.
  for (size_t Dot; (Dot = Rest.find('.')) != std::string::npos; Rest = Rest.substr(Dot + 1)) {
    const TPropInfo* P = Target->ClassType().FindProperty(Rest.substr(0, Dot));
    EXPECT_TRUE(P && P->Object) << Path;
    // The failure is already recorded above; the placeholder value lets the caller go on without
    // following a null pointer.
    if (!P || !P->Object) return int64_t{-999};
    Target = P->Object(*Target);
  }
  return GetPropValue(*Target, Rest);
}

// Wraps construction in a function without arguments; the pointer to T converts to one to
// TPersistent, which is what lets the table hold them all.
template <class T>
std::function<std::unique_ptr<TPersistent>()> Make() {
  return [] { return std::make_unique<T>(); };
}

// Fixes the value's type as int64_t, because two property values are equal only when their types
// match as well as their contents.
TPropValue C(int64_t V) { return V; }

// Pairs the values with the names by position, so the fifth value is BGColor's. V may hold at most
// as many values as there are names, 18; a shorter list leaves out the last properties and fails
// the order check.
std::vector<TExpected> ButtonAppearance(std::vector<int64_t> V) {
  const char* Names[] = {"BorderBottomColor", "BorderDisabledColor", "BorderLeftRightColor", "BorderTopColor",
                         "BGColor", "BGColorTo", "BGMirrorColor", "BGMirrorColorTo", "BGHotColor", "BGHotColorTo",
                         "BGHotMirrorColor", "BGHotMirrorColorTo", "BGDisabledColor", "BGDisabledColorTo",
                         "BGDisabledMirrorColor", "BGDisabledMirrorColorTo", "HotFontColor", "ShadowColor"};
  std::vector<TExpected> E;
  for (size_t I = 0; I < V.size(); ++I) E.push_back({Names[I], C(V[I])});
  return E;
}

// The order of the undotted entries matters, as it is compared with the published order. Dotted
// entries are only looked up by path, so they may come in any order and needn't cover the whole
// sub-object.
std::vector<TClassCase> Classes() {
  return {
      {"TIWMargins", Make<TIWMargins>(), {{"Bottom", C(0)}, {"Left", C(0)}, {"Right", C(0)}, {"Top", C(0)}}},
      {"TIPhoneIndicator",
       Make<TIPhoneIndicator>(),
       {{"BGColor", C(12631542)}, {"BGColorTo", C(131247)}, {"BorderColor", C(16777215)}}},
      {"TIPhoneButtonAppearance", Make<TIPhoneButtonAppearance>(),
       ButtonAppearance({7557175, 12105912, 7491382, 4077104, 12690574, 10647384, 10053959, 10185802, 10322036,
                         8738886, 7093544, 7290152, 16777215, 16777215, 16777215, 13684944, 16777215, 12627100})},
      {"TIPhonePopupButtonAppearance", Make<TIPhonePopupButtonAppearance>(),
       ButtonAppearance({7629929, 12105912, 11184039, 11184039, 16777215, 16777215, 15789033, 15789033, 15375995,
                         14708535, 14508066, 14574372, 7038047, 3616038, 2629143, 3814191, 16777215, 0})},
      {"TIPhoneOnOffButtonAppearance",
       Make<TIPhoneOnOffButtonAppearance>(),
       {{"DisabledBGColor", C(13684944)},
        {"DisabledBGColorTo", C(16777215)},
        {"DisabledBorderColor", C(12105912)},
        {"OffBGColor", C(11908533)},
        {"OffBGColorTo", C(16777215)},
        {"OffBorderColor", C(10592673)},
        {"OffBorderTopColor", C(8224125)},
        {"OnBGColor", C(11688489)},
        {"OnBGColorTo", C(16559478)},
        {"OnBorderColor", C(8992777)},
        {"ThumbBGColor", C(13553358)},
        {"ThumbBGColorTo", C(16514043)},
        {"ThumbBorderColor", C(9539985)},
        {"ThumbBorderTopColor", C(15724527)}}},
      {"TIPhoneTrackbarAppearance",
       Make<TIPhoneTrackbarAppearance>(),
       {{"BGColor", C(9539985)},
        {"BGColorTo", C(16777215)},
        {"BorderColor", C(14671839)},
        {"FillBGColor", C(8796682)},
        {"FillBGColorTo", C(15174988)},
        {"FillBGMirrorColor", C(16100203)},
        {"FillBGMirrorColorTo", C(8796682)},
        {"ThumbBGColor", C(13487565)},
        {"ThumbBGColorTo", C(16448250)},
        {"ThumbHotBGColor", C(11974326)},
        {"ThumbHotBGColorTo", C(13487565)},
        {"ThumbBorderColor", C(12105912)}}},
      {"TIPhoneSpinnerAppearance",
       Make<TIPhoneSpinnerAppearance>(),
       {{"DisabledBGColor", C(12632256)},
        {"SelectorBorderColor", C(9930362)},
        {"SelectorColor", C(15060942)},
        {"SelectorMirrorColor", C(11957877)}}},
      {"TIPhonePopupAppearance",
       Make<TIPhonePopupAppearance>(),
       {{"BGColor", C(11775145)},
        {"BGColorTo", C(2233103)},
        {"BGMirrorColor", C(2233103)},
        {"BGMirrorColorTo", C(2233103)},
        {"BorderColorBottom", C(2233103)},
        {"BorderColorTop", C(7499115)}}},
      {"TIPhoneListItemAppearance",
       Make<TIPhoneListItemAppearance>(),
       {{"CaptionFont", {}},
        {"CaptionFont.Color", C(2236962)},
        {"CaptionFont.Style", C(fsBold)},
        {"CaptionFont.Size", C(17)},
        {"CaptionMargins", {}},
        {"CaptionMargins.Top", C(7)},
        {"CaptionMargins.Bottom", C(0)},
        {"CaptionMargins.Left", C(0)},
        {"CaptionMargins.Right", C(0)},
        {"BGColor", C(16777215)},
        {"BGColorTo", C(16777215)},
        {"DetailFontColor", C(8421504)},
        {"DetailImage", TPropValue(std::string())},
        {"DetailMargins", {}},
        {"DetailMargins.Top", C(0)},
        {"Height", C(30)},
        {"ImageMargins", {}},
        {"ImageMargins.Right", C(5)},
        {"ImageMargins.Left", C(0)},
        {"ImageHeight", C(-1)},
        {"ImageWidth", C(-1)},
        {"Padding", C(5)},
        {"ShowImage", TPropValue(true)},
        {"SectionFont", {}},
        {"SectionFont.Color", C(2236962)},
        {"SectionFont.Style", C(fsBold)},
        {"SectionFont.Size", C(17)},
        {"SelectedBGColor", C(16090690)},
        {"SelectedBGColorTo", C(14372633)},
        {"SelectedFontColor", C(16777215), false},
        {"NotesFont", {}},
        {"NotesFont.Color", C(8947848)},
        {"NotesFont.Style", C(0)},
        {"NotesFont.Size", C(14)},
        {"NotesMargins", {}},
        {"NotesMargins.Left", C(35)},
        {"NotesMargins.Top", C(0)},
        {"ValueFont", {}},
        {"ValueFont.Color", C(8868920)},
        {"ValueFont.Size", C(17)},
        {"ValueMargins", {}},
        {"ValueMargins.Top", C(7)},
        {"ValueMargins.Right", C(2)},
        {"ValueMargins.Left", C(0)},
        {"ValueMargins.Bottom", C(0)}}},
  };
}

}  // namespace

TEST(Appearance, PublishedOrderValuesAndDeclaredDefaults) {
  for (const TClassCase& Case : Classes()) {
    SCOPED_TRACE(Case.Name);
    std::unique_ptr<TPersistent> Obj = Case.Create();
    const TClass& Class = Obj->ClassType();
    EXPECT_EQ(Obj->ClassName(), Case.Name);

    std::vector<std::string> Order, Published;
    // Dotted paths are left out because those properties are published by the sub-object's class,
    // not by this one.
    for (const TExpected& E : Case.Props)
      if (E.Path.find('.') == std::string::npos) Order.push_back(E.Path);
    for (const TPropInfo* P : Class.Properties()) Published.push_back(P->Name);
    // Comparing whole lists catches a missing, an added and a moved property alike.
    EXPECT_EQ(Published, Order);

    for (const TExpected& E : Case.Props) {
      if (!E.Value) continue;
      EXPECT_EQ(ValueAt(*Obj, E.Path), *E.Value) << E.Path;
      // Declared defaults are checked for the class's own properties only; FindProperty on this
      // class takes a plain name, not a path.
      if (E.Path.find('.') != std::string::npos) continue;
      const TPropInfo* P = Class.FindProperty(E.Path);
      ASSERT_NE(P, nullptr) << E.Path;
      // A declared default must agree with what the constructor sets: both are compared with the
      // same expected value, and a new object must count as unchanged.
      if (E.Declared) {
        ASSERT_TRUE(P->Default.has_value()) << E.Path;
        EXPECT_EQ(*P->Default, *E.Value) << E.Path;
        EXPECT_TRUE(P->IsDefault(*Obj)) << E.Path;
      } else {
        EXPECT_FALSE(P->Default.has_value()) << E.Path;
        // Without a declared default there is nothing to equal, so even a new object's value
        // counts as changed.
        EXPECT_FALSE(P->IsDefault(*Obj)) << E.Path;
      }
    }
  }
}

TEST(Appearance, PopupButtonsDeclareTheirOwnDefaultsInTheInheritedPlaces) {
  const TClass& Popup = TIPhonePopupButtonAppearance::StaticClass();
  EXPECT_TRUE(Popup.InheritsFrom(TIPhoneButtonAppearance::StaticClass()));
  // The same 18 as in the plain button's list: declaring a default again replaces the inherited
  // entry in its place and adds none.
  ASSERT_EQ(Popup.Properties().size(), 18u);
  // The two lookups show that the new default belongs to the popup class alone and leaves the base
  // class's entry as it was.
  EXPECT_EQ(Popup.FindProperty("BGColor")->Default, TPropValue(int64_t{16777215}));
  EXPECT_EQ(TIPhoneButtonAppearance::StaticClass().FindProperty("BGColor")->Default,
            TPropValue(int64_t{12690574}));
  // A popup appearance changed to the plain button's value is no longer default.
  TIPhonePopupButtonAppearance A;
  // The plain button's default for ShadowColor, where the popup's own is 0; IsDefault must compare
  // with the latter.
  A.SetShadowColor(12627100);
  EXPECT_FALSE(Popup.FindProperty("ShadowColor")->IsDefault(A));
}

// ---------------------------------------------------------------------------
// Fonts and margins are copied, never taken over

TEST(ListItemAppearance, FontAndMarginSettersCopyTheGivenObject) {
  TIPhoneListItemAppearance A;
  TIWFont F;
  F.SetFontName("Helvetica");
  F.SetSize(21);
  F.SetColor(clRed);
  F.SetStyle(fsItalic);
  // One font goes to two properties, and the margins likewise, so the checks below also show that
  // each keeps a copy of its own.
  A.SetCaptionFont(F);
  A.SetValueFont(F);
  TIWMargins M;
  M.SetBottom(1);
  M.SetLeft(2);
  M.SetRight(3);
  M.SetTop(4);
  A.SetNotesMargins(M);
  A.SetDetailMargins(M);

  // Changing the sources after the calls would show through in the checks if a setter had kept a
  // reference to them.
  F.SetSize(99);
  M.SetTop(99);
  for (const TIWFont* G : {&A.CaptionFont(), &A.ValueFont()}) {
    EXPECT_NE(G, &F);
    EXPECT_EQ(G->FontName(), "Helvetica");
    EXPECT_EQ(G->Size(), 21);
    EXPECT_EQ(G->Color(), clRed);
    EXPECT_EQ(G->Style(), TFontStyles(fsItalic));
  }
  for (const TIWMargins* N : {&A.NotesMargins(), &A.DetailMargins()}) {
    EXPECT_EQ(N->Bottom(), 1);
    EXPECT_EQ(N->Left(), 2);
    EXPECT_EQ(N->Right(), 3);
    EXPECT_EQ(N->Top(), 4);
  }
  // The other owned objects keep their defaults.
  EXPECT_EQ(A.SectionFont().Size(), 17);
  // Setting the notes and detail margins must not reach the caption's, which still have their
  // initial top of 7.
  EXPECT_EQ(A.CaptionMargins().Top(), 7);
}

TEST(ListItemAppearance, AssignCopiesColorsFontsAndMargins) {
  TIPhoneListItemAppearance A, B;
  // Each value differs from its default (the notes size is 14 and the left value margin 0), so a
  // property that Assign skipped would show in B.
  A.SetSelectedFontColor(clYellow);
  A.NotesFont().SetSize(30);
  A.ValueMargins().SetLeft(12);
  A.SetDetailImage("arrow.png");
  B.Assign(A);
  EXPECT_EQ(B.SelectedFontColor(), clYellow);
  EXPECT_EQ(B.NotesFont().Size(), 30);
  EXPECT_EQ(B.ValueMargins().Left(), 12);
  EXPECT_EQ(B.DetailImage(), "arrow.png");
  // Equal contents aren't enough: B must keep its own font object, or a later change to A's would
  // alter B as well.
  EXPECT_NE(&B.NotesFont(), &A.NotesFont());
}

// ---------------------------------------------------------------------------
// QVOAddInternalFile

TEST(QVOAddInternalFile, ServesTheResourceUnderTheURL) {
  // Static, so that the text outlives this test; nothing here takes the registration back.
  static const std::string Data = "var baseTest = 1;";
  RegisterResource("IW_JS_BASETEST", Data, "application/javascript");
  QVOAddInternalFile("IW_JS_BASETEST", "/js/BASETEST.js");
  // Registering the same name and URL twice must do no harm: the lookup below still finds the
  // entry.
  QVOAddInternalFile("IW_JS_BASETEST", "/js/BASETEST.js");
  const TIWServerInternalFiles::TFile* F = TIWServerInternalFiles::Find("/js/BASETEST.js");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->ResourceName, "IW_JS_BASETEST");
  EXPECT_EQ(F->Data, Data);
}
