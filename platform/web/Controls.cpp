/*
 * Turns a tree of controls into HTML for a full page, into XML tags and scripts for an
 * asynchronous update, and into drawings on a canvas. SetParent and RemoveControl keep the tree,
 * while the owner chain, which is separate from it, leads to the application. Setters note a
 * changed control with the current application through Invalidate. For a page, RenderChildren lets
 * each child build its own tag, computes the offsets of aligned children with LayOut and appends
 * the position to the child's style. AlignedBounds turns the same offsets into pixel rectangles. A
 * static registrar at the end registers the classes that can be created by name.
 */
#include "Controls.h"

#include <algorithm>

#include "Application.h"

namespace tapkit {

namespace {

// StaticClass of TIWBaseControl reads this list, and the registrar at the end of the file triggers
// that during static initialization. The list must therefore stay above the registrar, since
// objects in one file are built from top to bottom.
const std::vector<std::string> kAlignNames = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};

// Writes one whole declaration with its closing semicolon, so calls can follow each other without
// a separator: "left" and 10 give "left:10px;".
void AppendPx(std::string& Out, std::string_view Name, int Value) {
  Out += Name;
  Out += ':';
  Out += std::to_string(Value);
  Out += "px;";
}

// Where the aligned controls of one container have got to, as the framework
// lays them out: top and bottom bars first, then left and right, then client.
struct TAlignLayout {
  int Top = 0, Bottom = 0, Left = 0, Right = 0;
};

// Appends to a style that must be empty or end in a semicolon. Free controls use their own bounds;
// aligned ones take their offsets from L and only the extent that the alignment leaves open from
// the control.
void AppendPositionStyle(std::string& Out, const TIWBaseControl& C, const TAlignLayout& L) {
  Out += "position:absolute;";
  switch (C.Align()) {
    case alNone:
      AppendPx(Out, "left", C.Left());
      AppendPx(Out, "top", C.Top());
      AppendPx(Out, "width", C.Width());
      AppendPx(Out, "height", C.Height());
      break;
    case alTop:
      // Pinning both sides stretches the bar over the container's width, so the control's own
      // Width is deliberately not written.
      Out += "left:0px;right:0px;";
      AppendPx(Out, "top", L.Top);
      AppendPx(Out, "height", C.Height());
      break;
    case alBottom:
      Out += "left:0px;right:0px;";
      AppendPx(Out, "bottom", L.Bottom);
      AppendPx(Out, "height", C.Height());
      break;
    case alLeft:
      AppendPx(Out, "left", L.Left);
      AppendPx(Out, "top", L.Top);
      AppendPx(Out, "bottom", L.Bottom);
      AppendPx(Out, "width", C.Width());
      break;
    case alRight:
      AppendPx(Out, "right", L.Right);
      AppendPx(Out, "top", L.Top);
      AppendPx(Out, "bottom", L.Bottom);
      AppendPx(Out, "width", C.Width());
      break;
    case alClient:
      AppendPx(Out, "left", L.Left);
      AppendPx(Out, "right", L.Right);
      AppendPx(Out, "top", L.Top);
      AppendPx(Out, "bottom", L.Bottom);
      break;
  }
  if (C.ZIndex() != 0) {
    Out += "z-index:";
    Out += std::to_string(C.ZIndex());
    Out += ';';
  }
  // A hidden control is still written into the page with its position and only made invisible, so
  // a later update can show it by its id.
  if (!C.Visible()) Out += "visibility:hidden;";
}

// The offsets at which each aligned child of a container starts.
std::vector<TAlignLayout> LayOut(const std::vector<TIWBaseControl*>& Controls) {
  // Entries stand in the order of Controls. Those of alNone controls stay all zero, as no pass
  // visits them.
  std::vector<TAlignLayout> Result(Controls.size());
  TAlignLayout L;
  // One pass per alignment makes the result independent of how different alignments are mixed in
  // the list; within one alignment, list order decides. With a top bar 40 high, a bottom bar 30
  // high and a left bar 100 wide, the client gets Top 40, Bottom 30, Left 100 and Right 0.
  for (TAlign Pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (size_t i = 0; i < Controls.size(); ++i) {
      const TIWBaseControl& C = *Controls[i];
      if (C.Align() != Pass) continue;
      // The offset is stored before this control's own extent is added, so the first bar starts at
      // 0 and a second one starts where the first ends.
      Result[i] = L;
      // A hidden control gets an offset but takes no space, so the visible ones close up over it.
      if (!C.Visible()) continue;
      switch (Pass) {
        case alTop: L.Top += C.Height(); break;
        case alBottom: L.Bottom += C.Height(); break;
        case alLeft: L.Left += C.Width(); break;
        case alRight: L.Right += C.Width(); break;
        default: break;
      }
    }
  }
  return Result;
}

// Drops the leading T of a class name, so "TIWLabel" gives "IWLabel". A name of just "T" is kept,
// as the result would otherwise be empty.
std::string BaseName(const TClass& C) {
  const std::string& N = C.Name();
  return (N.size() > 1 && N[0] == 'T') ? N.substr(1) : N;
}

}  // namespace

// ---------------------------------------------------------------------------
// TIWBaseControl

TIWBaseControl::TIWBaseControl(TComponent* AOwner) : TComponent(AOwner) {}

// The application that knows of the control (its callbacks, its change
// note) hears of its removal: from here when the control belongs to one of
// its forms, otherwise through FreeNotification.
TIWBaseControl::~TIWBaseControl() {
  // The application is found through the owner chain, so this has to run while the control still
  // has its owner. Leaving the parent's list afterwards keeps the container from holding a pointer
  // to a destroyed child.
  if (TIWApplication* App = WebApplication()) App->Forget(this);
  if (FParent) FParent->RemoveControl(this);
}

// The description is built on the first call and kept for the life of the program. Naming the
// parent's StaticClass in the initializer ensures that the parent's description exists first; the
// other StaticClass methods work the same way.
const TClass& TIWBaseControl::StaticClass() {
  static const TClass C(
      "TIWBaseControl", &TComponent::StaticClass(),
      TPropList<TIWBaseControl>()
          .Integer("Left", &TIWBaseControl::Left, &TIWBaseControl::SetLeft)
          .Integer("Top", &TIWBaseControl::Top, &TIWBaseControl::SetTop)
          .Integer("Width", &TIWBaseControl::Width, &TIWBaseControl::SetWidth)
          .Integer("Height", &TIWBaseControl::Height, &TIWBaseControl::SetHeight)
          .Enum("Align", &TIWBaseControl::Align, &TIWBaseControl::SetAlign, kAlignNames, alNone)
          .Boolean("Visible", &TIWBaseControl::Visible, &TIWBaseControl::SetVisible, true)
          .Boolean("Enabled", &TIWBaseControl::Enabled, &TIWBaseControl::SetEnabled, true)
          .Integer("ZIndex", &TIWBaseControl::ZIndex, &TIWBaseControl::SetZIndex, 0)
          .Integer("TabOrder", &TIWBaseControl::TabOrder, &TIWBaseControl::SetTabOrder, -1)
          .String("Hint", &TIWBaseControl::Hint, &TIWBaseControl::SetHint, std::string())
          .Component("Parent", &TIWBaseControl::Parent, &TIWBaseControl::SetParent));
  return C;
}

// Stores all four values before one Invalidate, so a move with a resize is noted once. Equal
// bounds return early and note nothing.
void TIWBaseControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
}

void TIWBaseControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  Invalidate();
}

void TIWBaseControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Invalidate();
}

void TIWBaseControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Invalidate();
}

void TIWBaseControl::SetZIndex(int Value) {
  if (FZIndex == Value) return;
  FZIndex = Value;
  Invalidate();
}

// Both checks throw before anything is changed, so a refused move leaves the control where it was.
// Null is allowed and takes the control out of its container.
void TIWBaseControl::SetParent(TIWContainer* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidCast("A control cannot be its own parent");
  // A parent inside the control would close a loop that every walk up the
  // tree (positions, the form, painting) follows for good.
  for (const TIWBaseControl* P = AParent; P; P = P->Parent()) {
    // The walk starts at the new parent and climbs to the root. If A contains B, placing A in B
    // meets A on the way up and is refused.
    if (P != this) continue;
    const auto Label = [](const TComponent& C) { return C.Name().empty() ? C.ClassName() : C.Name(); };
    throw EInvalidCast(Label(*this) + " cannot be placed in " + Label(*AParent) + ", which is inside it");
  }
  // The old container lets go before the new one is entered, so a control stands in one list at a
  // time.
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  if (FParent) {
    FParent->InsertControl(this);
    // The control needs a name once it is in a container, because its HTML id is derived from it.
    EnsureName();
  }
  Invalidate();
}

TComponent* TIWBaseControl::GetParentComponent() const { return FParent; }

// Gives a nameless control a name from its class. With an owner the name is made unique among the
// owner's components; without one it is the base plus "1", such as "IWLabel1", and nothing checks
// it against other controls.
void TIWBaseControl::EnsureName() {
  if (!Name().empty()) return;
  const std::string Base = BaseName(ClassType());
  SetName(Owner() ? Owner()->UniqueComponentName(Base) : Base + "1");
}

// Names the control on first use if needed, which is why a const method casts the const away. The
// reference is to the member itself, so its text changes with the next SetName.
const std::string& TIWBaseControl::HTMLName() const {
  if (FHTMLName.empty()) const_cast<TIWBaseControl*>(this)->EnsureName();
  return FHTMLName;
}

// Keeps the cached HTML name in step with the component name: "IWLabel1" becomes "IWLABEL1". The
// base call comes first, so if it throws, the cached name stays as it was.
void TIWBaseControl::SetName(const std::string& NewName) {
  TComponent::SetName(NewName);
  FHTMLName = UpperCase(NewName);
}

// Uses the current application, not the one at the root of the owner chain. Without a current
// application nothing is noted, so properties can be set outside a session.
void TIWBaseControl::Invalidate() {
  if (TIWApplication* App = TIWApplication::Current()) App->NoteInvalidated(this);
}

// An empty hint over an empty hint never reaches EditRare; an empty value is written only to clear
// an earlier one.
void TIWBaseControl::SetHint(const std::string& Value) {
  if (!Value.empty() || !Rare().Hint.empty()) EditRare().Hint = Value;
}

// The canvas is made on first use and replaced when the control's size has changed, which discards
// the earlier drawing and ends the life of any reference returned before. Sizes below 1 are raised
// to 1, so a 0 by 20 control gets a 1 by 20 canvas.
TCanvas& TIWBaseControl::Canvas() {
  const int W = std::max(FWidth, 1), H = std::max(FHeight, 1);
  std::unique_ptr<TCanvas>& C = EditRare().Canvas;
  if (!C || C->Width() != W || C->Height() != H) C = std::make_unique<TCanvas>(W, H);
  return *C;
}

void TIWBaseControl::IWPaint() {
  TCanvas& C = Canvas();
  C.Brush().Style = TBrushStyle::bsClear;
  C.Pen().Color = clGray;
  C.Rectangle(0, 0, FWidth, FHeight);
  C.TextOut(2, 2, Name());
}

// Climbs the parents and returns the nearest form. The search starts above the control, so a form
// without a parent gets null, not itself.
TIWAppForm* TIWBaseControl::ParentForm() const {
  for (TIWContainer* P = FParent; P; P = P->Parent())
    if (auto* F = dynamic_cast<TIWAppForm*>(P)) return F;
  return nullptr;
}

// An application owns its forms and has no owner itself: it can only be
// the root of the owner chain, so one cast (at the root) is enough.
TIWApplication* TIWBaseControl::WebApplication() const {
  // A control without an owner has no application, even if its parent has one, because only owners
  // are followed here.
  TComponent* Root = Owner();
  if (!Root) return nullptr;
  while (Root->Owner()) Root = Root->Owner();
  return dynamic_cast<TIWApplication*>(Root);
}

void TIWBaseControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The field is cleared directly instead of through SetParent, which would call back into the
  // container that is being removed.
  if (Operation == TOperation::opRemove && AComponent == FParent) FParent = nullptr;
}

// ---------------------------------------------------------------------------

TIWBaseHTMLControl::TIWBaseHTMLControl(TComponent* AOwner) : TIWBaseControl(AOwner) {}

const TClass& TIWBaseHTMLControl::StaticClass() {
  static const TClass C("TIWBaseHTMLControl", &TIWBaseControl::StaticClass());
  return C;
}

void TIWBaseHTMLControl::SetCss(const std::string& Value) {
  if (!Value.empty() || !Css().empty()) EditRare().Css = Value;
}

// Appends a fixed suffix to the HTML name: a control named "IWLabel1" gives "IWLABEL1IWCL".
std::string TIWHTMLControlImplementation::GetIWCLName() const { return FControl.HTMLName() + "IWCL"; }

TIWCustomControl::TIWCustomControl(TComponent* AOwner) : TIWBaseHTMLControl(AOwner) {}

const TClass& TIWCustomControl::StaticClass() {
  static const TClass C("TIWCustomControl", &TIWBaseHTMLControl::StaticClass());
  return C;
}

// The default is an empty DIV. It needs no id or position here, because the container's
// RenderChildren adds both.
std::unique_ptr<TIWHTMLTag> TIWCustomControl::RenderHTML(TIWCompContext&) {
  return TIWHTMLTag::CreateTag("DIV");
}

// Descendants call this first for the common tag and then queue a script for their own content, as
// the label and the edit do. The id must match the one in the page, hence HTMLName.
std::unique_ptr<TIWXMLTag> TIWCustomControl::RenderAsync(TIWCompContext& AContext) {
  auto Tag = TIWXMLTag::CreateTag("control");
  Tag->AddStringParam("id", HTMLName());
  Tag->AddStringParam("type", UpperCase(ClassName()));
  RenderAsyncCommonProperties(AContext, *Tag, AllAsyncCommonProperties);
  return Tag;
}

void TIWCustomControl::Submit(const std::string&) {}

void TIWCustomControl::SetValue(const std::string&) {}

void TIWCustomControl::RenderAsyncCommonProperties(TIWCompContext&, TIWXMLTag& Tag,
                                                   TIWAsyncCommonProperties Properties) const {
  // Aligned controls are placed by the page's layout; only their own extent travels.
  const bool Free = Align() == alNone;
  // A top or bottom bar sends only its height and a left or right bar only its width; an alClient
  // control sends neither, whatever Properties asks for.
  const bool Horizontal = Align() == alTop || Align() == alBottom;
  const bool Vertical = Align() == alLeft || Align() == alRight;
  if ((Properties & acpLeft) && Free) Tag.AddIntegerParam("left", Left());
  if ((Properties & acpTop) && Free) Tag.AddIntegerParam("top", Top());
  if ((Properties & acpWidth) && (Free || Vertical)) Tag.AddIntegerParam("width", Width());
  if ((Properties & acpHeight) && (Free || Horizontal)) Tag.AddIntegerParam("height", Height());
  if (Properties & acpVisible) Tag.AddBoolParam("visible", Visible());
  if (Properties & acpEnabled) Tag.AddBoolParam("enabled", Enabled());
  if (Properties & acpZIndex) Tag.AddIntegerParam("zindex", ZIndex());
  if ((Properties & acpHint) && !Hint().empty()) Tag.AddStringParam("hint", Hint());
}

TIWControl::TIWControl(TComponent* AOwner) : TIWCustomControl(AOwner) {}

const TClass& TIWControl::StaticClass() {
  static const TClass C("TIWControl", &TIWCustomControl::StaticClass());
  return C;
}

// ---------------------------------------------------------------------------
// Containers

TIWContainer::TIWContainer(TComponent* AOwner) : TIWCustomControl(AOwner) {}

// Children are detached, not deleted. Clearing FParent keeps a child that dies later from calling
// RemoveControl on a container that is gone; calling SetParent here instead would change FControls
// during the loop.
TIWContainer::~TIWContainer() {
  for (TIWBaseControl* C : FControls) C->FParent = nullptr;
}

const TClass& TIWContainer::StaticClass() {
  static const TClass C("TIWContainer", &TIWCustomControl::StaticClass());
  return C;
}

// Yields rectangles in the order of Controls. In a 320 by 480 area, a top bar 40 high gets (0, 0,
// 320, 40), a bottom bar 30 high gets (0, 450, 320, 480) and the client gets (0, 40, 320, 450).
// Hidden controls get a rectangle too, though they take no space from the others.
std::vector<TRect> AlignedBounds(const std::vector<TIWBaseControl*>& Controls, int Width, int Height) {
  const std::vector<TAlignLayout> Layout = LayOut(Controls);
  std::vector<TRect> Result(Controls.size());
  for (size_t i = 0; i < Controls.size(); ++i) {
    const TIWBaseControl& C = *Controls[i];
    const TAlignLayout& L = Layout[i];
    switch (C.Align()) {
      case alNone: Result[i] = Rect(C.Left(), C.Top(), C.Left() + C.Width(), C.Top() + C.Height()); break;
      case alTop: Result[i] = Rect(0, L.Top, Width, L.Top + C.Height()); break;
      case alBottom: Result[i] = Rect(0, Height - L.Bottom - C.Height(), Width, Height - L.Bottom); break;
      case alLeft: Result[i] = Rect(L.Left, L.Top, L.Left + C.Width(), Height - L.Bottom); break;
      case alRight: Result[i] = Rect(Width - L.Right - C.Width(), L.Top, Width - L.Right, Height - L.Bottom); break;
      case alClient: Result[i] = Rect(L.Left, L.Top, Width - L.Right, Height - L.Bottom); break;
    }
  }
  return Result;
}

// Sorts a copy and leaves FControls in insertion order, on which the layout depends. The sort is
// stable, so controls of equal ZIndex keep that order and the later one is painted on top.
std::vector<TIWBaseControl*> TIWContainer::ZOrderedControls() const {
  std::vector<TIWBaseControl*> Result = FControls;
  std::stable_sort(Result.begin(), Result.end(),
                   [](const TIWBaseControl* A, const TIWBaseControl* B) { return A->ZIndex() < B->ZIndex(); });
  return Result;
}

// Does not look for duplicates; it relies on SetParent, which returns early for an unchanged
// parent and leaves the old container first.
void TIWContainer::InsertControl(TIWBaseControl* Control) { FControls.push_back(Control); }

namespace {
// Counts the calls of RemoveControl on this thread. Code that walks over controls can compare
// Removals before and after a step to learn whether one was removed meanwhile; removals on other
// threads do not show.
thread_local uint64_t gRemovals = 0;
}  // namespace

uint64_t TIWContainer::Removals() { return gRemovals; }

void TIWContainer::RemoveControl(TIWBaseControl* Control) {
  // Erasing keeps the order of the remaining children, so aligned bars do not swap places when one
  // leaves.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
  ++gRemovals;
}

namespace {
// Kept per thread, so pages rendered at the same time on different threads do not add to each
// other's depth.
thread_local int gRenderDepth = 0;
}  // namespace

// Runs in two rounds: first every child builds its tag, then each tag gets its position and id and
// moves into Tag. Containers among the children call this method again from their own RenderHTML.
void TIWContainer::RenderChildren(TIWCompContext& AContext, TIWMarkupLanguageTag& Tag) {
  // Each level of containers is a level of this recursion: form files are
  // held to the bound when read, and controls nested deeper in code fail
  // the rendering here instead of overflowing the stack.
  struct TLevel {
    TLevel() { ++gRenderDepth; }
    // Counting down in the destructor restores the depth also when a child throws; otherwise one
    // failed rendering would leave less depth for the next on this thread.
    ~TLevel() { --gRenderDepth; }
  } Level;
  // An empty container one level past the bound still passes, as it starts no further recursion.
  if (gRenderDepth > MaxNestingDepth && !FControls.empty())
    throw Exception("Controls nested more than " + std::to_string(MaxNestingDepth) + " levels deep");
  const std::vector<TIWBaseControl*> Ordered = ZOrderedControls();
  auto* Page = dynamic_cast<TIWPageContext40*>(&AContext.PageContext());
  // Every child renders before the layout is taken: a control may align
  // itself, or the regions it shows, while it renders.
  std::vector<std::unique_ptr<TIWHTMLTag>> Tags(Ordered.size());
  for (size_t i = 0; i < Ordered.size(); ++i)
    if (TIWCustomControl* Control = Ordered[i]->AsCustomControl()) Tags[i] = Control->RenderHTML(AContext);
  // The layout uses insertion order although the tags are written in z-order. Take two top bars, A
  // 20 high with ZIndex 1 and B 30 high with ZIndex 0, inserted in that order: B is written first,
  // yet A starts at 0 and B at 20.
  const std::vector<TAlignLayout> Layout = LayOut(FControls);
  std::string Style;
  for (size_t i = 0; i < Ordered.size(); ++i) {
    TIWBaseControl* Child = Ordered[i];
    TIWCustomControl* Control = Child->AsCustomControl();
    std::unique_ptr<TIWHTMLTag>& ChildTag = Tags[i];
    // A child that is no custom control, or whose RenderHTML returned null, is left out of the
    // page. If it is aligned and visible, its space stays reserved all the same.
    if (!Control || !ChildTag) continue;
    const size_t Index = static_cast<size_t>(std::find(FControls.begin(), FControls.end(), Child) - FControls.begin());
    // The child's own style comes first and the position after it, so in CSS the container's
    // declarations win over earlier ones of the same property. The assignment also refills Style,
    // which the previous round moved away.
    Style = ChildTag->Params().GetValue("style");
    AppendPositionStyle(Style, *Control, Layout[Index]);
    // A control whose outer element is a wrapper (the edit's) names it
    // itself and gives HTMLName to the element inside.
    if (!ChildTag->Params().Has("id")) ChildTag->AddStringParam("id", Control->HTMLName());
    ChildTag->AddStringParam("style", std::move(Style));
    // Page is null when the page context is of another kind; the markup is then still produced,
    // but the control is not recorded.
    if (Page) Page->AddRenderedControl(Control);
    Tag.Contents().AddTagAsObject(std::move(ChildTag));
  }
}

void TIWContainer::IWPaint() {
  TCanvas& C = Canvas();
  C.Brush().Style = TBrushStyle::bsClear;
  C.Pen().Color = clGray;
  C.Rectangle(0, 0, Width(), Height());
}

const TClass& TIWContainerBorderOptions::StaticClass() {
  static const TClass C(
      "TIWContainerBorderOptions", &TPersistent::StaticClass(),
      TPropList<TIWContainerBorderOptions>()
          .Color("Color", &TIWContainerBorderOptions::Color, &TIWContainerBorderOptions::SetColor, clNone)
          .Integer("NumericWidth", &TIWContainerBorderOptions::NumericWidth,
                   &TIWContainerBorderOptions::SetNumericWidth, 1)
          .Enum("Style", &TIWContainerBorderOptions::Style, &TIWContainerBorderOptions::SetStyle,
                {"brsNone", "brsSolid", "brsDotted", "brsDashed", "brsInset", "brsOutset"}, brsSolid));
  return C;
}

TIWCustomRegion::TIWCustomRegion(TComponent* AOwner) : TIWContainer(AOwner) {}

const TClass& TIWCustomRegion::StaticClass() {
  static const TClass C("TIWCustomRegion", &TIWContainer::StaticClass(),
                        TPropList<TIWCustomRegion>()
                            .Object("BorderOptions", &TIWCustomRegion::BorderOptions)
                            .Color("Color", &TIWCustomRegion::Color, &TIWCustomRegion::SetColor, clNone));
  return C;
}

void TIWCustomRegion::SetColor(TIWColor Value) { Change(FColor, Value); }

std::unique_ptr<TIWHTMLTag> TIWCustomRegion::RenderHTML(TIWCompContext& AContext) {
  // Indexed directly by the Style value, so the entries must stay in the order of the names listed
  // for the Style property, "brsNone" to "brsOutset".
  static constexpr std::string_view kBorderStyles[] = {"none", "solid", "dotted", "dashed", "inset", "outset"};
  auto Tag = TIWHTMLTag::CreateTag("DIV");
  std::string Style;
  // Width 1, brsSolid and clRed give "border-width:1px;border-style:solid;border-color:#FF0000;".
  // A width of 0 or less, or brsNone, gives "border:none;".
  if (FBorderOptions.NumericWidth() > 0 && FBorderOptions.Style() != brsNone) {
    AppendPx(Style, "border-width", FBorderOptions.NumericWidth());
    Style += "border-style:";
    Style += kBorderStyles[FBorderOptions.Style()];
    Style += ';';
    if (FBorderOptions.Color() != clNone) {
      Style += "border-color:";
      AppendColorToRGBString(Style, FBorderOptions.Color());
      Style += ';';
    }
  } else {
    Style += "border:none;";
  }
  // The test leaves the property out for clNone; without it AppendColorToRGBString would write
  // "transparent".
  if (FColor != clNone) {
    Style += "background-color:";
    AppendColorToRGBString(Style, FColor);
    Style += ';';
  }
  // With border-box the border lies inside Width and Height, so a region 100 wide with a 1px
  // border still covers 100px. Children reaching past its edge are clipped.
  Style += "overflow:hidden;box-sizing:border-box;";
  Tag->AddStringParam("style", Style);
  RenderChildren(AContext, *Tag);
  return Tag;
}

TIWRegion::TIWRegion(TComponent* AOwner) : TIWCustomRegion(AOwner) {}

const TClass& TIWRegion::StaticClass() {
  static const TClass C("TIWRegion", &TIWCustomRegion::StaticClass(), {},
                        [](TComponent* O) -> TComponent* { return new TIWRegion(O); });
  return C;
}

// ---------------------------------------------------------------------------
// Label

namespace {

// The browser is passed as null when the context has no application. The size is written last, so
// it overrides a font-size that the font's own style text may hold.
void AppendFontStyle(std::string& Out, const TIWFont& Font, const TIWCompContext& AContext) {
  const TIWApplication* App = AContext.GetWebApplication();
  Out += Font.FontToStringStyle(App ? &App->Browser() : nullptr, nullptr);
  Out += " font-size:";
  Out += std::to_string(Font.Size());
  Out += "px;";
}

// The caption script of an asynchronous update: the text as a script string.
void QueueInnerHTML(const std::string& Id, const std::string& Html) {
  // Html must already be encoded as markup, since only the escaping for a script string is added
  // here. Without a current application there is no response to add to, and the call does nothing.
  if (TIWApplication* App = TIWApplication::Current()) {
    std::string Script;
    Script.reserve(64 + Id.size() + Html.size());
    Script.append("var el = document.getElementById(\"").append(Id).append("\");\rif (el){\r  el.innerHTML = \"");
    AppendJSStringEscape(Script, Html);
    Script.append("\";\r}\r");
    App->CallBackResponse().AddJavaScriptToExecute(std::move(Script));
  }
}

}  // namespace

TIWLabel::TIWLabel(TComponent* AOwner) : TIWCustomControl(AOwner) {
  SetBounds(0, 0, 100, 21);
}

const TClass& TIWLabel::StaticClass() {
  static const TClass C("TIWLabel", &TIWCustomControl::StaticClass(),
                        TPropList<TIWLabel>()
                            .String("Caption", &TIWLabel::Caption, &TIWLabel::SetCaption)
                            .Object("Font", &TIWLabel::Font)
                            .Color("BGColor", &TIWLabel::BGColor, &TIWLabel::SetBGColor, clNone)
                            .Boolean("RawText", &TIWLabel::RawText, &TIWLabel::SetRawText, false),
                        [](TComponent* O) -> TComponent* { return new TIWLabel(O); });
  return C;
}

void TIWLabel::SetCaption(const std::string& Value) { Change(FCaption, Value); }

// Copies the values into the label's own font object and invalidates even if they are equal to the
// old ones.
void TIWLabel::SetFont(const TIWFont& Value) {
  WebFont().Assign(Value);
  Invalidate();
}

void TIWLabel::SetBGColor(TIWColor Value) { Change(FBGColor, Value); }

void TIWLabel::SetRawText(bool Value) { Change(FRawText, Value); }

std::unique_ptr<TIWHTMLTag> TIWLabel::RenderHTML(TIWCompContext& AContext) {
  auto Tag = TIWHTMLTag::CreateTag("DIV");
  std::string Style;
  AppendFontStyle(Style, get_WebFont(), AContext);
  if (FBGColor != clNone) {
    Style += "background-color:";
    AppendColorToRGBString(Style, FBGColor);
    Style += ';';
  }
  Tag->AddStringParam("style", Style);
  // With RawText the caption goes out as markup, unchanged; otherwise it is encoded, so "a<b"
  // shows as typed. RenderAsync makes the same choice, so an update and a full page show the same
  // content.
  Tag->Contents().AddText(FRawText ? FCaption : HTMLEncode(FCaption));
  return Tag;
}

std::unique_ptr<TIWXMLTag> TIWLabel::RenderAsync(TIWCompContext& AContext) {
  auto Tag = TIWCustomControl::RenderAsync(AContext);
  QueueInnerHTML(HTMLName(), FRawText ? FCaption : HTMLEncode(FCaption));
  return Tag;
}

// The canvas needs a definite font name and color, so an empty name and clNone are replaced. The
// caption is drawn as plain text even with RawText.
void TIWLabel::IWPaint() {
  TCanvas& C = Canvas();
  C.Font().Name = get_WebFont().FontName().empty() ? "DejaVu Sans" : get_WebFont().FontName();
  C.Font().Size = get_WebFont().Size();
  C.Font().Color = get_WebFont().Color() == clNone ? clBlack : get_WebFont().Color();
  C.Font().Style = get_WebFont().Style();
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(0, 0, FCaption);
}

// ---------------------------------------------------------------------------
// Edit

TIWCustomEdit::TIWCustomEdit(TComponent* AOwner) : TIWCustomControl(AOwner) {
  SetBounds(0, 0, 121, 21);
}

const TClass& TIWCustomEdit::StaticClass() {
  static const TClass C(
      "TIWCustomEdit", &TIWCustomControl::StaticClass(),
      TPropList<TIWCustomEdit>()
          .String("Text", &TIWCustomEdit::Text, &TIWCustomEdit::SetText, std::string())
          .Color("BGColor", &TIWCustomEdit::BGColor, &TIWCustomEdit::SetBGColor, clNone)
          .Color("FocusColor", &TIWCustomEdit::FocusColor, &TIWCustomEdit::SetFocusColor, clNone)
          .Enum("Alignment", &TIWCustomEdit::Alignment, &TIWCustomEdit::SetAlignment,
                {"taLeftJustify", "taRightJustify", "taCenter"}, taLeftJustify)
          .Integer("MaxLength", &TIWCustomEdit::MaxLength, &TIWCustomEdit::SetMaxLength, 0)
          .Boolean("ReadOnly", &TIWCustomEdit::ReadOnly, &TIWCustomEdit::SetReadOnly, false)
          .Boolean("PasswordPrompt", &TIWCustomEdit::PasswordPrompt, &TIWCustomEdit::SetPasswordPrompt, false)
          .Object("Font", &TIWCustomEdit::Font),
      [](TComponent* O) -> TComponent* { return new TIWCustomEdit(O); });
  return C;
}

void TIWCustomEdit::SetText(const std::string& Value) { Change(FText, Value); }
void TIWCustomEdit::SetBGColor(TIWColor Value) { Change(FBGColor, Value); }
void TIWCustomEdit::SetFocusColor(TIWColor Value) { Change(FFocusColor, Value); }
void TIWCustomEdit::SetAlignment(TAlignment Value) { Change(FAlignment, Value); }
void TIWCustomEdit::SetMaxLength(int Value) { Change(FMaxLength, Value); }
void TIWCustomEdit::SetReadOnly(bool Value) { Change(FReadOnly, Value); }
void TIWCustomEdit::SetPasswordPrompt(bool Value) { Change(FPasswordPrompt, Value); }
void TIWCustomEdit::SetFont(const TIWFont& Value) {
  WebFont().Assign(Value);
  Invalidate();
}

std::string TIWCustomEdit::InputStyle(TIWCompContext& AContext) const {
  // Indexed by the Alignment value, so the order must be that of the property's names: left,
  // right, center.
  static constexpr std::string_view kAlign[] = {"left", "right", "center"};
  std::string Style;
  AppendFontStyle(Style, WebFont(), AContext);
  if (FBGColor != clNone) {
    Style += "background-color:";
    AppendColorToRGBString(Style, FBGColor);
    Style += ';';
  }
  Style += "text-align:";
  Style += kAlign[FAlignment];
  Style += ';';
  return Style;
}

std::unique_ptr<TIWHTMLTag> TIWCustomEdit::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  auto Tag = TIWHTMLTag::CreateTag("INPUT");
  Tag->AddStringParam("type", FPasswordPrompt ? "password" : "text");
  Tag->AddStringParam("name", H);
  Tag->AddStringParam("value", FText);
  // Zero is the default and means no limit, so the attribute is written only for a positive
  // MaxLength, matching the test in SetValue.
  if (FMaxLength > 0) Tag->AddIntegerParam("maxlength", FMaxLength);
  if (FReadOnly || !get_Editable()) Tag->AddStringParam("readonly", "readonly");
  if (!Enabled()) Tag->AddStringParam("disabled", "disabled");
  // The default TabOrder of -1 writes no tabindex and leaves the order to the browser.
  if (TabOrder() >= 0) Tag->AddIntegerParam("tabindex", TabOrder());
  Tag->AddStringParam("style", InputStyle(AContext));
  // The first input adds the name and a comma to window.ChangedControls; the containsName test
  // keeps further keystrokes from adding it again.
  Tag->AddStringParam("oninput", "if (!containsName(\"" + H + "\")) { window.ChangedControls += \"" + H + ",\"; }");
  if (FFocusColor != clNone) {
    Tag->AddStringParam("onfocus", "this.style.backgroundColor='" + ColorToRGBString(FFocusColor) + "';");
    Tag->AddStringParam("onblur", "this.style.backgroundColor='" +
                                      (FBGColor != clNone ? ColorToRGBString(FBGColor) : std::string()) + "';");
  }
  return Tag;
}

std::unique_ptr<TIWXMLTag> TIWCustomEdit::RenderAsync(TIWCompContext& AContext) {
  auto Tag = TIWCustomControl::RenderAsync(AContext);
  if (TIWApplication* App = TIWApplication::Current()) {
    // The text is assigned to the value property, which takes plain text, so it is escaped for the
    // script only and not HTML-encoded as the label's innerHTML is.
    std::string Script = "var el = FindElem(\"" + HTMLName() + "\");\rif (el){\r  el.value = \"";
    Script += JSStringEscape(FText);
    Script += "\";\r}\r";
    App->CallBackResponse().AddJavaScriptToExecute(std::move(Script));
  }
  return Tag;
}

// Applies MaxLength to an incoming value before storing it. SetText called directly does not cut
// the text.
void TIWCustomEdit::SetValue(const std::string& AValue) {
  TIWCustomControl::SetValue(AValue);
  if (FMaxLength <= 0) {
    SetText(AValue);
    return;
  }
  // MaxLength counts characters, not bytes: cut at a UTF-8 character boundary.
  size_t Pos = 0;
  // Each round takes one lead byte and the continuation bytes after it. For "aéb", four bytes,
  // with a MaxLength of 2, Pos goes to 1 and then past both bytes of the é to 3, which leaves
  // "aé".
  for (int Count = 0; Pos < AValue.size() && Count < FMaxLength; ++Count) {
    ++Pos;
    while (Pos < AValue.size() && (static_cast<unsigned char>(AValue[Pos]) & 0xC0) == 0x80) ++Pos;
  }
  SetText(AValue.substr(0, Pos));
}

void TIWCustomEdit::IWPaint() {
  TCanvas& C = Canvas();
  C.Brush().Style = TBrushStyle::bsSolid;
  C.Brush().Color = FBGColor == clNone ? clWhite : FBGColor;
  C.Pen().Color = clGray;
  C.Rectangle(0, 0, Width(), Height());
  // The solid brush was needed for the background; clearing it now keeps the text from painting a
  // background of its own.
  C.Brush().Style = TBrushStyle::bsClear;
  C.Font().Color = get_WebFont().Color() == clNone ? clBlack : get_WebFont().Color();
  C.TextOut(3, 2, FPasswordPrompt ? std::string(FText.size(), '*') : FText);
}

// ---------------------------------------------------------------------------

TIWAppForm::TIWAppForm(TComponent* AOwner) : TIWContainer(AOwner) {
  SetBounds(0, 0, 320, 480);
}

const TClass& TIWAppForm::StaticClass() {
  static const TClass C("TIWAppForm", &TIWContainer::StaticClass(),
                        TPropList<TIWAppForm>()
                            .String("Title", &TIWAppForm::Title, &TIWAppForm::SetTitle, std::string())
                            .Object("ExtraHeader", &TIWAppForm::ExtraHeader)
                            .Color("BGColor", &TIWAppForm::BGColor, &TIWAppForm::SetBGColor, clNone)
                            .Boolean("DefaultViewport", &TIWAppForm::DefaultViewport,
                                     &TIWAppForm::SetDefaultViewport, true),
                        [](TComponent* O) -> TComponent* { return new TIWAppForm(O); });
  return C;
}

namespace {
// Its constructor runs at program start and registers the four classes whose StaticClass supplies
// a create function. The other classes here serve as bases and have none. A new class that should
// be created by name needs both.
struct TRegistrar {
  TRegistrar() {
    RegisterClass(TIWRegion::StaticClass());
    RegisterClass(TIWLabel::StaticClass());
    RegisterClass(TIWCustomEdit::StaticClass());
    RegisterClass(TIWAppForm::StaticClass());
  }
} gRegistrar;
}  // namespace

}  // namespace tapkit
