// Control classes of the web framework: bounds, alignment, visibility,
// page names, rendering hooks, containers, regions and the application form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/Canvas.h"
#include "../rtl/Classes.h"
#include "../rtl/OnDemand.h"
#include "../rtl/SysUtils.h"
#include "../rtl/Types.h"
#include "Colors.h"
#include "Font.h"
#include "Tags.h"

namespace tapkit {

class TIWApplication;
class TIWAppForm;
class TIWBaseControl;
class TIWCompContext;
class TIWContainer;
class TIWCustomControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Raised by SetValue for a value that only a stale or forged page can post
// (a part the page shows as read-only moved, an index past the items): for
// that request the control counts as disabled, so its value is not taken
// and its events do not run, and the answer is that of a request that
// changed nothing. A value that cannot be read at all is an EConvertError.
class EIWValueRefused : public Exception {
 public:
  using Exception::Exception;
};

// The common properties an asynchronous update may carry (a set; $0FFF is all).
enum TIWAsyncCommonProperty : unsigned {
  acpLeft = 1u << 0,
  acpTop = 1u << 1,
  acpWidth = 1u << 2,
  acpHeight = 1u << 3,
  acpVisible = 1u << 4,
  acpEnabled = 1u << 5,
  acpZIndex = 1u << 6,
  acpHint = 1u << 7,
  acpAlign = 1u << 8,
  acpTabOrder = 1u << 9,
  acpEditable = 1u << 10,
  acpCSS = 1u << 11,
};
using TIWAsyncCommonProperties = unsigned;
inline constexpr TIWAsyncCommonProperties AllAsyncCommonProperties = 0x0FFF;

class TIWBaseControl : public TComponent {
 public:
  explicit TIWBaseControl(TComponent* AOwner);
  ~TIWBaseControl() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  TRect GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  int ZIndex() const { return FZIndex; }
  void SetZIndex(int Value);
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value) { FTabOrder = Value; }
  const std::string& Hint() const { return FRare.Read().Hint; }
  void SetHint(const std::string& Value);

  TIWContainer* Parent() const { return FParent; }
  TComponent* GetParentComponent() const override;
  // The control as a container of others, or nullptr: a walk of the tree
  // asks this of every control, which a cast would make slow.
  virtual const TIWContainer* AsContainer() const { return nullptr; }
  // The control as one that renders (TIWCustomControl), or nullptr: asked
  // of every control a page or an update renders, as AsContainer is.
  virtual TIWCustomControl* AsCustomControl() { return nullptr; }
  // Places the control in a container (or takes it out with nullptr); a
  // control without a name gets a unique one here.
  virtual void SetParent(TIWContainer* AParent);

  // The control's page-unique name: its Name in capitals.
  const std::string& HTMLName() const;
  void SetName(const std::string& NewName) override;

  // Marks the control as changed: in an asynchronous request the framework
  // asks it for an update once the handler has run; in the designer the
  // preview is painted again.
  void Invalidate();

  // The design canvas, sized to the control when first asked for or when
  // the size has changed since; IWPaint draws on it.
  TCanvas& Canvas();
  virtual void IWPaint();

  // The application form the control is on, through its parents, if any.
  TIWAppForm* ParentForm() const;
  // The application (session) that owns the control's form, if any.
  TIWApplication* WebApplication() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The setter of a property that shows: store, then mark the control changed.
  template <class V>
  void Change(V& Field, const V& Value) {
    Field = Value;
    Invalidate();
  }

  // What few controls set, with TIWBaseHTMLControl's, in one block that a
  // control gets when it first sets one of them.
  struct TRareParts {
    std::string Hint;
    std::string Css;
    std::unique_ptr<TCanvas> Canvas;  // design time only
  };
  const TRareParts& Rare() const { return FRare.Read(); }
  TRareParts& EditRare() { return FRare.Edit(); }

 private:
  friend class TIWContainer;
  void EnsureName();

  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;

 protected:
  // TIWBaseHTMLControl's, kept here where it fills what would be padding.
  bool FEditable = true;

 private:
  int FZIndex = 0;
  int FTabOrder = -1;
  TIWContainer* FParent = nullptr;
  std::string FHTMLName;
  TOnDemand<TRareParts> FRare;
};

class TIWBaseHTMLControl : public TIWBaseControl {
 public:
  explicit TIWBaseHTMLControl(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The control's own framework font (controls that publish a Font use it).
  // A control that leaves it as made shares the default font; the first
  // access for editing gives it its own.
  TIWFont& WebFont() { return FFont.Edit(); }
  const TIWFont& WebFont() const { return FFont.Read(); }
  const TIWFont& get_WebFont() const { return FFont.Read(); }
  bool get_Editable() const { return FEditable; }
  void SetEditable(bool Value) { FEditable = Value; }
  bool get_Visible() const { return Visible(); }
  // The tab position in the page: TabOrder, or none (-1).
  int get_RealTabOrder() const { return TabOrder(); }
  const std::string& Css() const { return Rare().Css; }
  void SetCss(const std::string& Value);

 private:
  TOnDemand<TIWFont> FFont;
};

// Names the control's client-side object.
class TIWHTMLControlImplementation {
 public:
  explicit TIWHTMLControlImplementation(const TIWBaseControl& Control) : FControl(Control) {}
  // A script expression for the control's IWCL object.
  std::string GetIWCLName() const;

 private:
  const TIWBaseControl& FControl;
};

class TIWCustomControl : public TIWBaseHTMLControl {
 public:
  explicit TIWCustomControl(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
  TIWCustomControl* AsCustomControl() override { return this; }

  // A new tag holding the control's markup; the framework adds the id (when
  // the tag names none itself) and the positioning style and owns the tag
  // from then on.
  virtual std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext);
  // An update tag for an asynchronous response, or none.
  virtual std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext);
  // A full submit whose sender is this control.
  virtual void Submit(const std::string& AValue);
  // A posted value for this control; raises EConvertError for one it
  // cannot read, EIWValueRefused for one the page could not have sent.
  virtual void SetValue(const std::string& AValue);

  TIWHTMLControlImplementation HTMLControlImplementation() const { return TIWHTMLControlImplementation(*this); }

  // Adds the framework's common attributes (position, size, visibility, ...)
  // to an update tag.
  void RenderAsyncCommonProperties(TIWCompContext& AContext, TIWXMLTag& Tag,
                                   TIWAsyncCommonProperties Properties) const;
};

class TIWControl : public TIWCustomControl {
 public:
  explicit TIWControl(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
};

// A control that holds other controls and renders them inside itself.
class TIWContainer : public TIWCustomControl {
 public:
  explicit TIWContainer(TComponent* AOwner);
  ~TIWContainer() override;

  const TIWContainer* AsContainer() const override { return this; }

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TIWBaseControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
  const std::vector<TIWBaseControl*>& ControlList() const { return FControls; }
  // Children in page order: by ZIndex, then in the order they were placed.
  std::vector<TIWBaseControl*> ZOrderedControls() const;

  // How often a control has left a container on this thread: a walk that
  // holds on to controls while others run sees whether any may be gone.
  static uint64_t Removals();

  // Renders every child's tag into Tag, each positioned inside this container.
  void RenderChildren(TIWCompContext& AContext, TIWMarkupLanguageTag& Tag);

  // Design time: the container's preview (a plain frame).
  void IWPaint() override;
  void Paint() { IWPaint(); }

 private:
  friend class TIWBaseControl;
  void InsertControl(TIWBaseControl* Control);
  void RemoveControl(TIWBaseControl* Control);

  std::vector<TIWBaseControl*> FControls;
};

// Where each of Controls sits in a Width x Height client area, as the page
// lays them out: its own bounds, or the place its Align gives it (bars at
// the edges with full width, client filling what is left).
std::vector<TRect> AlignedBounds(const std::vector<TIWBaseControl*>& Controls, int Width, int Height);

enum TIWBorderStyle { brsNone, brsSolid, brsDotted, brsDashed, brsInset, brsOutset };

class TIWContainerBorderOptions : public TPersistent {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  int NumericWidth() const { return FNumericWidth; }
  void SetNumericWidth(int Value) { FNumericWidth = Value; }
  TIWBorderStyle Style() const { return FStyle; }
  void SetStyle(TIWBorderStyle Value) { FStyle = Value; }
  TIWColor Color() const { return FColor; }
  void SetColor(TIWColor Value) { FColor = Value; }

 private:
  int FNumericWidth = 1;
  TIWBorderStyle FStyle = brsSolid;
  TIWColor FColor = clNone;
};

class TIWCustomRegion : public TIWContainer {
 public:
  explicit TIWCustomRegion(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TIWContainerBorderOptions& BorderOptions() { return FBorderOptions; }
  TIWColor Color() const { return FColor; }
  void SetColor(TIWColor Value);
  // The region's element name in the page (the same as HTMLName).
  const std::string& RegionName() const { return HTMLName(); }

  // A "DIV" whose style carries the border and color, holding every child.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;

 private:
  TIWContainerBorderOptions FBorderOptions;
  TIWColor FColor = clNone;
};

class TIWRegion : public TIWCustomRegion {
 public:
  explicit TIWRegion(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }
};

// A text label.
class TIWLabel : public TIWCustomControl {
 public:
  explicit TIWLabel(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TIWFont& Font() { return WebFont(); }
  const TIWFont& Font() const { return WebFont(); }
  void SetFont(const TIWFont& Value);
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value);
  // When true the caption is written as it is (it may carry markup).
  bool RawText() const { return FRawText; }
  void SetRawText(bool Value);

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  void IWPaint() override;

 private:
  std::string FCaption;
  TIWColor FBGColor = clNone;
  bool FRawText = false;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The edit base: keeps the text and posts it like any form field.
class TIWCustomEdit : public TIWCustomControl {
 public:
  explicit TIWCustomEdit(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value);
  TIWColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TIWColor Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool PasswordPrompt() const { return FPasswordPrompt; }
  void SetPasswordPrompt(bool Value);
  TIWFont& Font() { return WebFont(); }
  const TIWFont& Font() const { return WebFont(); }
  void SetFont(const TIWFont& Value);

  // An "INPUT" named HTMLName holding the text; typing marks it changed.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // The posted text becomes Text (cut to MaxLength when one is set).
  void SetValue(const std::string& AValue) override;
  void IWPaint() override;

 protected:
  // The input element's attributes and style, shared with derived edits.
  std::string InputStyle(TIWCompContext& AContext) const;

 private:
  std::string FText;
  TIWColor FBGColor = clNone;
  TIWColor FFocusColor = clNone;
  TAlignment FAlignment = taLeftJustify;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FPasswordPrompt = false;
};

// The page: a container of controls, with extra lines for the page head.
class TIWAppForm : public TIWContainer {
 public:
  explicit TIWAppForm(TComponent* AOwner);

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  // Lines written into the page head, one per line, in order.
  TStringList& ExtraHeader() { return FExtraHeader.Edit(); }
  const TStringList& ExtraHeader() const { return FExtraHeader.Read(); }
  TIWColor BGColor() const { return FBGColor; }
  void SetBGColor(TIWColor Value) { FBGColor = Value; }
  // Extra declarations for the page body's style attribute.
  const std::string& BodyStyle() const { return FBodyStyle.Get(); }
  void SetBodyStyle(const std::string& Value) { FBodyStyle.Set(Value); }
  // Every control is made for a phone: unless a head line names a viewport
  // (the page style's does), the page gets DefaultViewportLine, without
  // which a phone lays the page out 980 px wide and shrinks it.
  bool DefaultViewport() const { return FDefaultViewport; }
  void SetDefaultViewport(bool Value) { FDefaultViewport = Value; }
  static constexpr std::string_view DefaultViewportLine =
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";

 private:
  std::string FTitle;
  TOnDemand<TStringList> FExtraHeader;
  TIWColor FBGColor = clNone;
  TRareString FBodyStyle;
  bool FDefaultViewport = true;
};

}  // namespace tapkit
