/*
 * Renders a stack of region pages as numbered cards plus the style and script that step between
 * them in the browser. RenderHTML writes everything in one pass: face rules, step functions, the
 * script's state, the end and load handlers, then the empty cards that the load handler fills with
 * the regions. The server supplies the starting page and can queue a step, but the page's own
 * activeRegion counts from there on. Pages hold plain pointers to regions, so the setter asks for
 * a removal notice and Notification clears the pointer when it comes.
 */
#include "controls/ZUDErozoPageTransition.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"

namespace tapkit {

// The names stand in the order of TPEXTransitionType, so ttSlide, value 2, is Names[2].
// TPEXAnimationType has the same order too, and RenderHTML casts between the two enums; a new type
// has to go into all three lists at the same place.
const std::vector<std::string>& TPEXTransitionTypeNames() {
  static const std::vector<std::string> Names{"ttDrop", "ttFlip", "ttSlide", "ttSwing", "ttTurn"};
  return Names;
}

namespace {
// Runs RegisterClass during static initialization. The comma operator makes the value true
// whatever the call returns; nothing reads it.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhonePageTransition::StaticClass()), true);
}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneRegion

TIPhoneRegion::TIPhoneRegion(TCollection* ACollection)
    : TCollectionItem(ACollection), FOwner(dynamic_cast<TIPhoneRegions*>(ACollection)) {}

TIPhoneRegion::~TIPhoneRegion() = default;

const TClass& TIPhoneRegion::StaticClass() {
  using T = TIPhoneRegion;
  static const TClass C("TIPhoneRegion", &TCollectionItem::StaticClass(),
                        TPropList<T>()
                            .Component("IPhoneRegion", &T::IPhoneRegion, &T::SetIPhoneRegion)
                            .String("Name", &T::Name, &T::SetName)
                            .Integer("Tag", &T::Tag, &T::SetTag, 0));
  return C;
}

// Null just clears the reference. A page whose collection is not a TIPhoneRegions has a null
// FOwner: the pointer is stored, but no removal notice is asked for.
void TIPhoneRegion::SetIPhoneRegion(TPEXIPhoneRegion* Value) {
  FIPhoneRegion = Value;
  // The page transition clears the reference when the region goes.
  if (Value && FOwner && FOwner->GetOwner()) FOwner->GetOwner()->FreeNotification(Value);
}

std::string TIPhoneRegion::DisplayName() const {
  return FIPhoneRegion ? FIPhoneRegion->Name() : "Region " + IntToStr(Index());
}

void TIPhoneRegion::Assign(const TPersistent& Source) {
  if (const auto* S = dynamic_cast<const TIPhoneRegion*>(&Source)) {
    // Goes through the setter, not the field, so that this page's own transition is registered for
    // the region's removal. FOwner is not copied: the page stays in its collection.
    SetIPhoneRegion(S->FIPhoneRegion);
    FName = S->FName;
    FTag = S->FTag;
    return;
  }
  // Sources of another type are left to the base class.
  TCollectionItem::Assign(Source);
}

// ---------------------------------------------------------------------------
// TIPhoneRegions

TIPhoneRegions::TIPhoneRegions(TPEXIPhonePageTransition* AOwner) : TControlItems(AOwner, AOwner), FOwner(AOwner) {}

// ---------------------------------------------------------------------------
// TPEXIPhonePageTransition

namespace {

// Index is a script expression joined to the id by +, so a sum must come in parentheses. With H
// "X" and activeRegion 0, "(activeRegion + 1)" gives "Xcard1"; without them the script would join
// text and look for "Xcard01". Var may carry the indent and "var".
void AppendCard(std::string& Out, std::string_view Var, const std::string& H, std::string_view Index) {
  Out.append(Var);
  Out.append(" = document.getElementById(\"");
  Out.append(H);
  Out.append("card\" + ");
  Out.append(Index);
  Out.append(");\r");
}

}  // namespace

TPEXIPhonePageTransition::TPEXIPhonePageTransition(TComponent* AOwner) : TIWCustomControl(AOwner) {
  FRegions = std::make_unique<TIPhoneRegions>(this);
  SetWidth(175);
}

// reset sets FRegions to null before it deletes the pages, so a removal notice arriving from then
// on finds no list and skips it.
TPEXIPhonePageTransition::~TPEXIPhonePageTransition() { FRegions.reset(); }

const TClass& TPEXIPhonePageTransition::StaticClass() {
  using T = TPEXIPhonePageTransition;
  // The defaults 0, ttSlide and 500 repeat the field initializers in the header; change them
  // together.
  static const TClass C(
      "TPEXIPhonePageTransition", &TIWCustomControl::StaticClass(),
      TPropList<T>()
          .Integer("ActiveRegion", &T::ActiveRegion, &T::SetActiveRegion, 0)
          .Object<TIPhoneRegions>("Regions", &T::Regions)
          .Enum("TransitionType", &T::TransitionType, &T::SetTransitionType, TPEXTransitionTypeNames(), ttSlide)
          .Integer("TransitionSpeed", &T::TransitionSpeed, &T::SetTransitionSpeed, 500),
      [](TComponent* O) -> TComponent* { return new TPEXIPhonePageTransition(O); });
  return C;
}

void TPEXIPhonePageTransition::SetActiveRegion(int Value) {
  // The pages of a form file are read after this property: the stored
  // value waits for them instead of being lost.
  if (IsLoading()) FLoadedActiveRegion = Value;
  // With three pages 2 is taken and 3 is ignored, leaving the old value. While no page has been
  // read yet Count() is 0, so every value stops here.
  if (Value < 0 || Value >= FRegions->Count()) return;
  Change(FActiveRegion, Value);
}

// Applies the last value set during loading, now that the pages can be counted. The field goes
// back to -1, meaning none, before the setter runs. A stored page that is still out of range is
// dropped by the setter and the current one stays.
void TPEXIPhonePageTransition::Loaded() {
  TIWCustomControl::Loaded();
  const int Stored = FLoadedActiveRegion;
  FLoadedActiveRegion = -1;
  if (Stored >= 0) SetActiveRegion(Stored);
}

void TPEXIPhonePageTransition::Notification(TComponent* AComponent, TOperation Operation) {
  // The loop does not stop at the first match, because several pages may show the same region.
  // FRegions is null once the destructor has released it.
  if (Operation == TOperation::opRemove && FRegions)
    for (int i = 0; i < FRegions->Count(); ++i)
      if (FRegions->Items(i)->IPhoneRegion() == AComponent) FRegions->Items(i)->SetIPhoneRegion(nullptr);
  TIWCustomControl::Notification(AComponent, Operation);
}

// Only the script moves: FActiveRegion stays as it is, so a new rendering starts again from that
// page. At the last page the queued function does nothing, as its own test fails.
void TPEXIPhonePageTransition::TransitionToNext() { QueueCallBackStatement(HTMLName() + "next();"); }

void TPEXIPhonePageTransition::TransitionToPrevious() { QueueCallBackStatement(HTMLName() + "previous();"); }

std::unique_ptr<TIWHTMLTag> TPEXIPhonePageTransition::RenderHTML(TIWCompContext&) {
  const std::string& H = HTMLName();
  const std::string& N = Name();
  const int Count = FRegions->Count();
  const std::string C = IntToStr(Count);
  // Only slide and drop need transform statements in the script. The other types animate through
  // the class names alone.
  const bool Slide = FTransitionType == ttSlide;
  const bool Drop = FTransitionType == ttDrop;
  // Rendering changes the control itself: whatever alignment was set before is replaced.
  SetAlign(alClient);

  std::string Out;
  Out.reserve(4096 + 256 * static_cast<size_t>(Count));
  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r overflow:hidden;\r}\r");
  // The card rules are the page flip's with the first page showing.
  AppendFaceRules(Out, H, FTransitionSpeed, FaceRules(static_cast<TPEXAnimationType>(FTransitionType), false));
  Out.append("</style>\r<script>\r");

  Out.append("function ");
  Out.append(H);
  Out.append("refresh(){\r");
  // The pages already shown wait a whole window to the left, however wide
  // it has grown, as the later ones wait right of it.
  if (Slide) {
    Out.append("  for (i = 0; i < activeRegion; i++){\r  ");
    AppendCard(Out, "  card", H, "i");
    AppendTransformStatement(Out, "    ", "card", windowoffset::Left);
    Out.append("  }\r");
  }
  if (Slide || Drop) {
    Out.append("  for (i = activeRegion + 1; i < ");
    Out.append(C);
    Out.append("; i++){\r  ");
    AppendCard(Out, "  card", H, "i");
    AppendTransformStatement(Out, "    ", "card", Slide ? windowoffset::Right : windowoffset::Below);
    Out.append("  }\r");
  }
  Out.append("}\r");

  // Writes one step function. It starts the animation by changing classes and offsets and raises
  // Flag, but leaves activeRegion alone; transitionEnd moves the number once the animation is
  // over. In both directions "front" is the lower-numbered card of the pair and "back" the higher
  // one.
  const auto Step = [&](std::string_view Name, std::string_view Test, std::string_view FrontIndex,
                        std::string_view BackIndex, std::string_view FrontClass, std::string_view BackClass,
                        std::string_view FrontSlide, std::string_view BackSlide, std::string_view BackDrop,
                        std::string_view Flag) {
    Out.append("function ");
    Out.append(H);
    Out.append(Name);
    Out.append("(){\r  if (");
    Out.append(Test);
    Out.append("){\r");
    AppendCard(Out, "    var front", H, FrontIndex);
    AppendCard(Out, "    var back", H, BackIndex);
    Out.append("    front.className = \"");
    Out.append(FrontClass);
    Out.append("\";\r    back.className = \"");
    Out.append(BackClass);
    Out.append("\";\r");
    if (Slide) {
      AppendTransformStatement(Out, "    ", "front", FrontSlide);
      AppendTransformStatement(Out, "    ", "back", BackSlide);
    } else if (Drop) {
      // A drop moves the higher card only: into place for next, above the window for previous. The
      // lower card stays where it is.
      AppendTransformStatement(Out, "    ", "back", BackDrop);
    }
    Out.append("    ");
    Out.append(Flag);
    Out.append(" = true;\r  }\r}\r");
  };
  Step("previous", "activeRegion > 0", "(activeRegion - 1)", "activeRegion", "face front", "face back", windowoffset::InPlace,
       windowoffset::Right, windowoffset::Above, "trPrev");
  // With three pages the test is activeRegion < 2, so steps start from 0 and 1 only. With no pages
  // it is activeRegion < -1, which never holds, so no missing card is looked up.
  Step("next", "activeRegion < " + IntToStr(Count - 1), "activeRegion", "(activeRegion + 1)", "face front flip",
       "face back flip", windowoffset::Left, windowoffset::InPlace, windowoffset::InPlace, "trNext");

  Out.append("var activeRegion = ");
  Out.append(IntToStr(FActiveRegion));
  Out.append(";\rvar trNext = false;\rvar trPrev = false;\r");

  if (Count > 0) {
    // Finishes the step whose flag is up, then lowers the flag; with both down it does nothing, so
    // other transitions ending on the page pass through. The card now shown becomes "face front"
    // again, ready to be the front of the following step. These handlers carry Name() where the
    // step functions carry HTMLName().
    Out.append("function ");
    Out.append(N);
    Out.append("transitionEnd(){\r  if (trNext){\r");
    AppendCard(Out, "    var prev", H, "activeRegion");
    AppendCard(Out, "    var front", H, "(activeRegion + 1)");
    // Prepares the card after the new page, if there is one. With three pages, a step from 0 sets
    // card 2 to "face back"; from 1 the test 3 < 3 fails.
    Out.append("    if (activeRegion + 2 < ");
    Out.append(C);
    Out.append(") document.getElementById(\"");
    Out.append(H);
    Out.append(
        "card\" + (activeRegion + 2)).className = \"face back\";\r"
        "    prev.className = \"face front flip\";\r    front.className = \"face front\";\r"
        "    activeRegion++;\r    trNext = false;\r  }\r  if (trPrev){\r");
    AppendCard(Out, "    var prev", H, "activeRegion");
    AppendCard(Out, "    var front", H, "(activeRegion - 1)");
    // The mirror case: after a step back from 2 to 1, card 0 becomes "face front flip", the state
    // from which previous brings it in. From 1 there is no such card.
    Out.append("    if (activeRegion - 2 >= 0) document.getElementById(\"");
    Out.append(H);
    Out.append(
        "card\" + (activeRegion - 2)).className = \"face front flip\";\r"
        "    prev.className = \"face back\";\r    front.className = \"face front\";\r"
        "    activeRegion--;\r    trPrev = false;\r  }\r}\r");

    Out.append("function ");
    Out.append(N);
    Out.append("loaded(){\r");
    // The script is unrolled per page, since each region has its own element name. For a slide
    // starting at page 1 of three, card 0 is put left, card 2 right, and card 1 gets no offset.
    for (int i = 0; i < Count; ++i) {
      const std::string I = IntToStr(i);
      AppendCard(Out, "  card", H, I);
      // A page whose region is gone, or holds the transition, keeps its card empty.
      TPEXIPhoneRegion* R = FRegions->Items(i)->IPhoneRegion();
      if (R && !HoldsControl(*R, *this)) {
        // The region takes the transition's visibility and fills its card; both settings remain on
        // the region after rendering.
        R->SetVisible(Visible());
        R->SetAlign(alClient);
        const std::string Var = "region" + I;
        Out.append("  ");
        Out.append(Var);
        Out.append(" = document.getElementById(\"");
        Out.append(R->RegionName());
        Out.append("\");\r");
        AppendMoveInto(Out, "card", Var);
      }
      // Each waiting page sits where a step brings it in from: a slide
      // takes the earlier pages back from the left and the later ones from
      // the right; a drop lifts the shown page off the earlier ones below
      // it and drops the later ones from above.
      if (Slide && i < FActiveRegion)
        AppendTransformStatement(Out, "  ", "card", windowoffset::Left);
      else if (Slide && i > FActiveRegion)
        AppendTransformStatement(Out, "  ", "card", windowoffset::Right);
      else if (Drop && i > FActiveRegion)
        AppendTransformStatement(Out, "  ", "card", windowoffset::Above);
    }
    Out.append("}\r");
  }
  // Without pages there are no handlers to register.
  if (Count > 0) {
    // A hidden transition registers neither handler, so its regions are not moved into the cards.
    if (Visible()) {
      Out.append("document.addEventListener('DOMContentLoaded', ");
      Out.append(N);
      Out.append("loaded, false);\rwindow.addEventListener('resize', ");
      Out.append(H);
      Out.append("refresh, false);\r");
    }
    // A browser sends one spelling only: the prefixed one is held back
    // wherever the page listens for the plain one. A step ends once, on
    // whichever comes first.
    for (std::string_view Event : {"webkitTransitionEnd", "transitionend"}) {
      Out.append("document.addEventListener('");
      Out.append(Event);
      Out.append("', ");
      Out.append(N);
      Out.append("transitionEnd, false);\r");
    }
  }
  Out.append("</script>\r<div id=\"card\" class=\"card\">\r");
  // Gives the cards the classes that a finished step would leave. With five pages and page 2
  // active, card 1 is "face front flip", card 2 "face front", and 0, 3 and 4 "face back"; card 0
  // gets its flip class when a step back reaches page 1.
  for (int i = 0; i < Count; ++i) {
    Out.append("<div id=\"");
    Out.append(H);
    Out.append("card");
    Out.append(IntToStr(i));
    Out.append(i == FActiveRegion ? "\" class=\"face front\"></div>\r"
               : i == FActiveRegion - 1 ? "\" class=\"face front flip\"></div>\r"
                                        : "\" class=\"face back\"></div>\r");
  }
  Out.append("</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  return Tag;
}

// Draws the control's name in its web font, centred. The font is set before the text is measured.
// At width 175 a text 75 wide starts at 87 - 37 = 50; a text wider than the control starts left of
// it.
void TPEXIPhonePageTransition::IWPaint() {
  TCanvas& Cv = Canvas();
  const TIWFont& F = WebFont();
  Cv.Font().Name = F.FontName();
  Cv.Font().Size = F.Size();
  Cv.Font().Color = F.Color();
  Cv.Font().Style = F.Style();
  Cv.Brush().Style = TBrushStyle::bsClear;
  const std::string& Text = Name();
  Cv.TextOut(Width() / 2 - Cv.TextWidth(Text) / 2, Height() / 2 - Cv.TextHeight(Text) / 2, Text);
}

}  // namespace tapkit
