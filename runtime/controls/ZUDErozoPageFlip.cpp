/*
 * Renders a card with a front and a back face and the page functions that switch between them. The
 * form's two regions are rendered elsewhere in the page and moved into the faces once the document
 * has loaded. Which face shows is held in the page by the class "flip" on both faces; the style
 * rules turn that class into a movement, except that sliding needs transforms set by script.
 * SlideToBack and SlideToFront only queue calls to those functions, so the control has to be
 * rendered in the page before they have an effect.
 */
#include "controls/ZUDErozoPageFlip.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

const std::vector<std::string>& TPEXActiveRegionNames() {
  static const std::vector<std::string> Names{"arBack", "arFront"};
  return Names;
}

const std::vector<std::string>& TPEXAnimationTypeNames() {
  static const std::vector<std::string> Names{"atDrop", "atFlip", "atSlide", "atSwing", "atTurn"};
  return Names;
}

// Gives the style bodies for both faces at rest and with the "flip" class. ShowBack matters only
// for drop and slide, whose resting rules depend on the face shown first; the turning types get
// their start from the class in the markup.
TFaceRules FaceRules(TPEXAnimationType Type, bool ShowBack) {
  switch (Type) {
    // The front never moves. The back waits 9999px above and comes down over it; when the back
    // shows first, its resting rule is already in place.
    case atDrop:
      return {"", ShowBack ? " -webkit-transform: translate3d(0px, 0px, 0px);\r"
                           : " -webkit-transform: translate3d(0px, -9999px, 0px);\r",
              "", " -webkit-transform: translate3d(0px, 0px, 0px);\r"};
    // Both faces turn the same way by half a circle, the front from 0 to -180 and the back from
    // 180 to 0 degrees. The hidden backface in the common face rule leaves only the one facing the
    // viewer visible.
    case atFlip:
      return {" -webkit-transform: rotateY(0deg);\r",
              " -webkit-transform: rotateY(180deg);\r -webkit-box-sizing: border-box;\r",
              " -webkit-transform: rotateY(-180deg);\r", " -webkit-transform: rotateY(0deg);\r"};
    // The flip bodies stay empty because the script functions set the positions directly. These
    // rules only place the faces until then: the front leaves to the left and the back waits at
    // the right.
    case atSlide:
      if (ShowBack)
        return {" -webkit-transform: translate3d(-9999px, 0px, 0px);\r",
                " -webkit-transform: translate3d(0px, 0px, 0px);\r", "", ""};
      return {" -webkit-transform: translate3d(0px, 0px, 0px);\r",
              " -webkit-transform: translate3d(9999px, 0px, 0px);\r", "", ""};
    // Like atFlip but around the horizontal axis, with the front hinged at its top edge and the
    // back at its bottom edge.
    case atSwing:
      return {" -webkit-transform-origin: 0% 0%;\r -webkit-transform: rotateX(0deg);\r",
              " -webkit-transform: rotateX(180deg);\r -webkit-transform-origin: 0% 100%;\r",
              " -webkit-transform: rotateX(-180deg);\r", " -webkit-transform: rotateX(0deg);\r"};
    // Both faces share the left edge as their hinge, so the card turns like a page in a book.
    case atTurn:
      return {" -webkit-transform-origin: 0% 0%;\r -webkit-transform: rotateY(0deg);\r",
              " -webkit-transform: rotateY(180deg);\r -webkit-box-sizing: border-box;\r"
              " -webkit-transform-origin: 0% 0%;\r",
              " -webkit-transform: rotateY(-180deg);\r", " -webkit-transform: rotateY(0deg);\r"};
  }
  // Reached only for a value outside the enum; the empty bodies then leave both faces
  // untransformed.
  return {};
}

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultFaceFont = &SharedFont<0x222222, 0, 14>;

// The selector is joined directly to the id. It needs a leading space to reach a descendant, as in
// " .face", while an empty one addresses the control itself.
void AppendRule(std::string& Out, std::string_view HTMLName, std::string_view Selector, std::string_view Body) {
  Out.push_back('#');
  Out.append(HTMLName);
  Out.append(Selector);
  Out.append(" {\r");
  Out.append(Body);
  Out.append("}\r");
}

}  // namespace

void AppendFaceRules(std::string& Out, std::string_view HTMLName, int Speed, const TFaceRules& Rules) {
  // Only the transform moves a face: a transition of everything would also
  // ease the visibility a face inherits, and leave it showing over the next
  // page for a whole step after its own page was hidden.
  std::string Face =
      " overflow:hidden;\r position: absolute;\r width: 100%;\r height: 100%;\r -webkit-perspective: 600;\r"
      " -webkit-backface-visibility: hidden;\r -webkit-transform-style: preserve-3d;\r"
      " -webkit-transition: -webkit-transform ";
  // Speed is in milliseconds: 500 gives "-webkit-transform 500ms ease-in-out".
  Face.append(IntToStr(Speed));
  // The filter paints a face as one surface: without it Chromium paints the
  // layers inside a turned face (a list's or scroll region's moving
  // content) past the face's backface rule, mirrored through the face in
  // front.
  Face.append("ms ease-in-out;\r filter: opacity(1);\r");
  // The common rule comes first, then the resting and flipped states. A flip rule names one class
  // more than its resting rule and so wins while "flip" is set; removing the class eases the face
  // back.
  AppendRule(Out, HTMLName, " .face", Face);
  AppendRule(Out, HTMLName, " .face.front", Rules.Front);
  AppendRule(Out, HTMLName, " .face.back", Rules.Back);
  AppendRule(Out, HTMLName, " .face.front.flip", Rules.FrontFlip);
  AppendRule(Out, HTMLName, " .face.back.flip", Rules.BackFlip);
}

// Face and Region are names of script variables, not element ids, and both must hold an element
// when the statements run. appendChild takes the region out of its former place, so it is moved
// and not copied.
void AppendMoveInto(std::string& Out, std::string_view Face, std::string_view Region) {
  Out.append("  ");
  Out.append(Face);
  Out.append(".appendChild(");
  Out.append(Region);
  Out.append(");\r");
  // A region aligned among the form's bars keeps their insets on its
  // right and bottom edges: in the face they would leave a strip uncovered.
  for (std::string_view Edge : {"top", "left", "right", "bottom"}) {
    Out.append("  ");
    Out.append(Region);
    Out.append(".style.");
    Out.append(Edge);
    Out.append(" = \"0px\";\r");
  }
}

namespace {

// Declares f and b, the names that the transform and move statements rely on, so it has to come
// first in a function body.
void AppendFaces(std::string& Out, const std::string& H) {
  Out.append("  var f = document.getElementById(\"");
  Out.append(H);
  Out.append("front\");\r  var b = document.getElementById(\"");
  Out.append(H);
  Out.append("back\");\r");
}

// Leaves the function open; the caller appends the body and the closing brace.
void AppendFunctionHead(std::string& Out, std::string_view Name, std::string_view Suffix) {
  Out.append("function ");
  Out.append(Name);
  Out.append(Suffix);
  Out.append("(){\r");
}

// Name and suffix together form the function's name, which is passed without parentheses so that
// the browser calls it when the event fires.
void AppendListener(std::string& Out, std::string_view Target, std::string_view Event, std::string_view Name,
                    std::string_view Suffix) {
  Out.append(Target);
  Out.append(".addEventListener('");
  Out.append(Event);
  Out.append("', ");
  Out.append(Name);
  Out.append(Suffix);
  Out.append(", false);\r");
}

void AppendFindRegion(std::string& Out, std::string_view Var, const TIWCustomRegion& Region) {
  Out.append("  var ");
  Out.append(Var);
  Out.append(" = document.getElementById(\"");
  Out.append(Region.RegionName());
  Out.append("\");\r");
}

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhonePageFlip::StaticClass()), true);

}  // namespace

TPEXIPhonePageFlip::TPEXIPhonePageFlip(TComponent* AOwner) : TIWCustomControl(AOwner) {
  SetWidth(175);
}

TPEXIPhonePageFlip::~TPEXIPhonePageFlip() = default;

// Both faces start from the same shared font, and editing one gives only that face its own.
TIWFont& TPEXIPhonePageFlip::BackFont() { return FBackFont.Edit(DefaultFaceFont()); }
const TIWFont& TPEXIPhonePageFlip::BackFont() const { return FBackFont.Read(DefaultFaceFont()); }
TIWFont& TPEXIPhonePageFlip::FrontFont() { return FFrontFont.Edit(DefaultFaceFont()); }
const TIWFont& TPEXIPhonePageFlip::FrontFont() const { return FFrontFont.Read(DefaultFaceFont()); }

const TClass& TPEXIPhonePageFlip::StaticClass() {
  using T = TPEXIPhonePageFlip;
  static const TClass C(
      "TPEXIPhonePageFlip", &TIWCustomControl::StaticClass(),
      TPropList<T>()
          .Enum("ActiveRegion", &T::ActiveRegion, &T::SetActiveRegion, TPEXActiveRegionNames(), arFront)
          .Integer("AnimationSpeed", &T::AnimationSpeed, &T::SetAnimationSpeed, 500)
          .Enum("AnimationType", &T::AnimationType, &T::SetAnimationType, TPEXAnimationTypeNames(), atSlide)
          .Component("BackRegion", &T::BackRegion, &T::SetBackRegion)
          .Color("BackBGColor", &T::BackBGColor, &T::SetBackBGColor, 13946053)
          .Color("BackBGColorTo", &T::BackBGColorTo, &T::SetBackBGColorTo, 13946053)
          .Object<TIWFont>("BackFont", &T::BackFont)
          .Component("FrontRegion", &T::FrontRegion, &T::SetFrontRegion)
          .Color("FrontBGColor", &T::FrontBGColor, &T::SetFrontBGColor, 13946053)
          .Color("FrontBGColorTo", &T::FrontBGColorTo, &T::SetFrontBGColorTo, 13946053)
          .Object<TIWFont>("FrontFont", &T::FrontFont),
      [](TComponent* O) -> TComponent* { return new TPEXIPhonePageFlip(O); });
  return C;
}

// The region is not owned here. FreeNotification makes it report its destruction, so that
// Notification can clear the pointer before a later rendering follows it. Null simply detaches the
// region.
void TPEXIPhonePageFlip::SetBackRegion(TPEXIPhoneRegion* Value) {
  FBackRegion = Value;
  if (Value) FreeNotification(Value);
}

void TPEXIPhonePageFlip::SetFrontRegion(TPEXIPhoneRegion* Value) {
  FFrontRegion = Value;
  if (Value) FreeNotification(Value);
}

void TPEXIPhonePageFlip::SetBackFont(const TIWFont& Value) {
  BackFont().Assign(Value);
  Invalidate();
}

void TPEXIPhonePageFlip::SetFrontFont(const TIWFont& Value) {
  FrontFont().Assign(Value);
  Invalidate();
}

void TPEXIPhonePageFlip::Notification(TComponent* AComponent, TOperation Operation) {
  // Two separate tests, since one region may have been set for both faces. Only the pointers are
  // compared; the component being removed is not used.
  if (Operation == TOperation::opRemove) {
    if (AComponent == FFrontRegion) FFrontRegion = nullptr;
    if (AComponent == FBackRegion) FBackRegion = nullptr;
  }
  TIWCustomControl::Notification(AComponent, Operation);
}

// Runs the function that RenderHTML named after HTMLName. ActiveRegion stays as it is, so a new
// full rendering starts from that property and not from the face last slid to.
void TPEXIPhonePageFlip::SlideToBack() { QueueCallBackStatement(HTMLName() + "back();"); }

void TPEXIPhonePageFlip::SlideToFront() { QueueCallBackStatement(HTMLName() + "front();"); }

// Writes the style, the functions flip, refresh, front and back, a load function when both regions
// can be used, and last the two empty faces. It also changes controls: this one fills its parent,
// and the regions take over its visibility and alignment.
std::unique_ptr<TIWHTMLTag> TPEXIPhonePageFlip::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const std::string& N = Name();
  const bool ShowBack = FActiveRegion == arBack;
  const bool Slide = FAnimationType == atSlide;
  const bool Drop = FAnimationType == atDrop;
  const TBrowser* Browser = ContextBrowser(AContext);
  SetAlign(alClient);

  std::string Out;
  Out.reserve(4096);
  Out.append("<style>\r");
  // Writes one face's gradient and font. The fonts are fetched with Read, so rendering does not
  // give the control fonts of its own.
  const auto FaceColors = [&](std::string_view Selector, TIWColor From, TIWColor To, const TIWFont& Font) {
    Out.push_back('#');
    Out.append(H);
    Out.append(Selector);
    Out.append(" {\r background: ");
    AppendBarGradient(Out, From, To);
    Out.append(";\r ");
    AppendFontText(Out, Font, Browser);
    Out.append("}\r");
  };
  FaceColors(" .front", FFrontBGColor, FFrontBGColorTo, FFrontFont.Read(DefaultFaceFont()));
  FaceColors(" .back", FBackBGColor, FBackBGColorTo, FBackFont.Read(DefaultFaceFont()));
  AppendRule(Out, H, "", " overflow:hidden;\r");
  AppendFaceRules(Out, H, FAnimationSpeed, FaceRules(FAnimationType, ShowBack));
  Out.append("</style>\r<script>\r");

  // Switches each face by comparing its whole class text, so the faces must carry exactly "face
  // front" or "face back", with or without " flip".
  AppendFunctionHead(Out, H, "flip");
  AppendFaces(Out, H);
  Out.append(
      "  f.className = (f.className == \"face front\") ? \"face front flip\" : \"face front\";\r"
      "  b.className = (b.className == \"face back\") ? \"face back flip\" : \"face back\";\r}\r");

  // Applies the position of the current face again after the window's size has changed. The
  // front's class tells which one shows, so the page's state counts here and not ActiveRegion.
  AppendFunctionHead(Out, H, "refresh");
  Out.append("  if (document.getElementById(\"");
  Out.append(H);
  Out.append("front\").className == \"face front flip\") ");
  Out.append(H);
  Out.append("back(); else ");
  Out.append(H);
  Out.append("front();\r}\r");

  // The classes are enough for the turning types. Slide and drop also set inline transforms, which
  // outrank the style rules, so every later move has to set them again.
  AppendFunctionHead(Out, H, "front");
  AppendFaces(Out, H);
  Out.append("  f.className = \"face front\";\r  b.className = \"face back\";\r");
  if (Slide) {
    AppendTransformStatement(Out, "  ", "f", windowoffset::InPlace);
    AppendTransformStatement(Out, "  ", "b", windowoffset::Right);
  } else if (Drop) {
    AppendTransformStatement(Out, "  ", "b", windowoffset::Above);
  }
  Out.append("}\r");

  // The front leaves to the left while the back enters from the right; the front function reverses
  // both, so the way back runs in the opposite direction.
  AppendFunctionHead(Out, H, "back");
  AppendFaces(Out, H);
  Out.append("  f.className = \"face front flip\";\r  b.className = \"face back flip\";\r");
  if (Slide) {
    AppendTransformStatement(Out, "  ", "f", windowoffset::Left);
    AppendTransformStatement(Out, "  ", "b", windowoffset::InPlace);
  } else if (Drop) {
    AppendTransformStatement(Out, "  ", "b", windowoffset::InPlace);
  }
  Out.append("}\r");

  // The null tests must come first, as HoldsControl gets the regions by reference. A region that
  // contains this control is ruled out because an element cannot be moved into its own descendant.
  const bool Both = FFrontRegion && FBackRegion && !HoldsControl(*FFrontRegion, *this) &&
                    !HoldsControl(*FBackRegion, *this);
  if (Both) {
    for (TPEXIPhoneRegion* R : {FFrontRegion, FBackRegion}) {
      R->SetVisible(Visible());
      R->SetAlign(alClient);
    }
    // Named after Name() and not HTMLName() like the other functions; the listener below builds
    // the same name and has to follow any change.
    AppendFunctionHead(Out, N, "loaded");
    AppendFindRegion(Out, "frontregion", *FFrontRegion);
    AppendFindRegion(Out, "backregion", *FBackRegion);
    AppendFaces(Out, H);
    AppendMoveInto(Out, "f", "frontregion");
    AppendMoveInto(Out, "b", "backregion");
    // Sets the starting positions inline as soon as the regions are in their faces. With the front
    // showing, only the back has to move away; with the back showing, sliding also puts the front
    // out to the left.
    if (!ShowBack) {
      if (Slide) AppendTransformStatement(Out, "  ", "b", windowoffset::Right);
      if (Drop) AppendTransformStatement(Out, "  ", "b", windowoffset::Above);
    } else {
      if (Slide) {
        AppendTransformStatement(Out, "  ", "f", windowoffset::Left);
        AppendTransformStatement(Out, "  ", "b", windowoffset::InPlace);
      }
      if (Drop) AppendTransformStatement(Out, "  ", "b", windowoffset::InPlace);
    }
    Out.append("}\r");
  }
  // The regions can be moved only once their elements exist, hence the wait for the document. An
  // invisible control registers no listeners, so its regions stay where they were rendered.
  if (Visible()) {
    // Without both regions there is no load function to call.
    if (Both) AppendListener(Out, "document", "DOMContentLoaded", N, "loaded");
    AppendListener(Out, "window", "resize", H, "refresh");
  }
  Out.append("</script>\r");

  // Gives both faces the class for the starting side, and the joined text has to match what the
  // script compares: "face front" plus " flip" is "face front flip".
  const std::string_view Flip = ShowBack ? " flip" : "";
  Out.append("<div id=\"card\" class=\"card\">\r<div id=\"");
  Out.append(H);
  Out.append("front\" class=\"face front");
  Out.append(Flip);
  Out.append("\"></div>\r<div id=\"");
  Out.append(H);
  Out.append("back\" class=\"face back");
  Out.append(Flip);
  Out.append("\"></div>\r</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  return Tag;
}

// Paints only the active face, with its gradient and font, and the component's name in the middle
// instead of the region's content.
void TPEXIPhonePageFlip::IWPaint() {
  TCanvas& C = Canvas();
  const bool Front = FActiveRegion == arFront;
  const TIWFont& F = Front ? FFrontFont.Read(DefaultFaceFont()) : FBackFont.Read(DefaultFaceFont());
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  DrawGradient(C, Front ? FFrontBGColor : FBackBGColor, Front ? FFrontBGColorTo : FBackBGColorTo, 80,
               Rect(0, 0, Width(), Height()), false);
  // Keeps the text's background from covering the gradient.
  C.Brush().Style = TBrushStyle::bsClear;
  const std::string& Text = Name();
  C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
}

}  // namespace tapkit
