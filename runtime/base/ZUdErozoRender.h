// The pieces of the rendering contract that every control emits alike:
// click snippets and handler functions, the changed-controls registration,
// gradient and font text, the asynchronous update tag, the browser test and
// the script-file request. Each control unit adds only what is its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"
#include "web/Tags.h"

namespace tapkit {

// Closing literals of the SubmitClick call; each carries the value text that
// the control's Submit receives.
namespace submitvalue {
inline constexpr std::string_view Empty = "\", \"\", true, \"\");\r";
inline constexpr std::string_view Left = "\", \"Left\", true, \"\");\r";
inline constexpr std::string_view Right = "\", \"Right\", true, \"\");\r";
inline constexpr std::string_view Item = "\", \"item\", true, \"\");\r";
inline constexpr std::string_view Image = "\", \"image\", true, \"\");\r";
inline constexpr std::string_view Index = "\", index, true, \"\");\r";
inline constexpr std::string_view CbState = "\", cbstate, true, \"\");\r";
}  // namespace submitvalue

// "  return SubmitClick(\"H" + Closing; with SubmitNextFile the push button's
// test for a page-defined SubmitNextFile goes in front.
void AppendServerClick(std::string& Out, std::string_view HTMLName, std::string_view Closing,
                       bool SubmitNextFile = false);

// "processAjaxEvent('Event', IWCL,'H.Method',true, null, true);"
void AppendAsyncClick(std::string& Out, std::string_view EventName, std::string_view IWCL,
                      std::string_view HTMLName, std::string_view Method);

// The two snippets of one client event. An assigned asynchronous event
// empties the server snippet: a click never both submits and calls back.
struct TClickSnippets {
  std::string Async;
  std::string Server;
};

struct TClickEvent {
  bool HasServer = false;                         // the server event is assigned
  bool HasAsync = false;                          // the asynchronous event is assigned
  std::string_view Closing = submitvalue::Empty;  // value text of the submit
  std::string_view Method;                        // callback method, "DoOnAsync...": a literal
  std::string_view EventName = "onClick";
  bool SubmitNextFile = false;
};

TClickSnippets ClickSnippets(const TIWCustomControl& Control, const TClickEvent& Event);

// The snippets, with Method registered as the callback Event.Method names,
// so that the name the page calls and the one registered cannot drift.
TClickSnippets WireClickEvent(TIWCompContext& AContext, TIWCustomControl& Control, const TClickEvent& Event,
                              TIWApplication::TCallBack Method);

// Registers Method under HTMLName + "." + MethodName on the context's
// application, owned by Control so that it goes when the control does.
// Rendering registers again each time; that replaces the old entry.
// MethodName is kept, not copied: a literal.
void RegisterControlCallBack(TIWCompContext& AContext, TIWCustomControl& Control, std::string_view MethodName,
                             TIWApplication::TCallBack Method);

// Lists the control in window.ChangedControls (once) before its hidden
// field is written.
void AppendChangedControl(std::string& Out, std::string_view HTMLName);

// The handler of a control with one click event:
// "<script>\r" "function HbtClick(){\r" lines "\r" async "\r" server "\r" "}\r" "</script>\r".
void AppendClickScript(std::string& Out, std::string_view HTMLName, const TStrings& Lines,
                       const TClickSnippets& Snippets);

// The handler of a control with a left and a right target (called with
// 'l' or 'r'); no line break between a list's text and its snippets.
void AppendTwoTargetClickScript(std::string& Out, std::string_view HTMLName, const TStrings& LeftLines,
                                const TClickSnippets& Left, const TStrings& RightLines,
                                const TClickSnippets& Right);

// " onclick=\"HbtClick();\"" for the one-click handler.
void AppendClickAttribute(std::string& Out, std::string_view HTMLName);

// Four stops of a glossy background: color, color-to, mirror color, mirror color-to.
struct TGlossyColors {
  TIWColor Color, ColorTo, MirrorColor, MirrorColorTo;
};
TGlossyColors NormalColors(const TIPhoneButtonAppearance& A);
TGlossyColors HotColors(const TIPhoneButtonAppearance& A);
TGlossyColors DisabledColors(const TIPhoneButtonAppearance& A);

inline constexpr std::string_view GradientVertical = "left top, left bottom";
inline constexpr std::string_view GradientDiagonal = "left top, right bottom";

// "-webkit-gradient(linear, Direction, from(c1), color-stop(0.5, c2), color-stop(0.5, c3), to(c4))"
void AppendGlossyGradient(std::string& Out, const TGlossyColors& C, std::string_view Direction = GradientVertical);
// Indent + "background-image: " + the glossy gradient + ";\r"
void AppendGlossyBackground(std::string& Out, const TGlossyColors& C, std::string_view Direction = GradientVertical,
                            std::string_view Indent = " ");
// "-webkit-gradient(linear, left top, left bottom, from(c1), to(c2))", the bars' form.
void AppendBarGradient(std::string& Out, TIWColor From, TIWColor To);

// Head + the color's rgb text + Tail: a declaration line such as
// " color: rgb(...);\r".
void AppendColorLine(std::string& Out, std::string_view Head, TIWColor Color, std::string_view Tail = ";\r");

// The font's framework text, "\r", then " font-size: " + Size + "px;\r".
void AppendFontText(std::string& Out, const TIWFont& Font, const TBrowser* Browser);

// The glossy navigation-bar button, as the push button and the header's
// buttons draw it. Each control writes its rule's selector and its own
// leading declarations (size, float, margins, cursor, color); these write
// the declarations they share.
//
// " border-top: solid 1px Top;\r" ... " border-bottom: solid 1px Bottom;\r"
void AppendButtonBorders(std::string& Out, TIWColor Top, TIWColor Sides, TIWColor Bottom);

struct TButtonFace {
  const TIWFont* Font = nullptr;
  const TBrowser* Browser = nullptr;
  bool TextShadow = true;
  TIWColor ShadowColor = clNone;
  int Radius = 6;
  TGlossyColors Colors{};
};
// " display: block;\r" + font text + padding, alignment, text shadow (when
// asked for), wrapping, box shadow, radius, the glossy background and a
// transparent tap highlight, then "}\r" closing the rule.
void AppendButtonFace(std::string& Out, const TButtonFace& Face);

// "#H Element:hover, #H Element.hover {\r" + the hot background + the tap highlight + "}\r"
void AppendButtonHoverRule(std::string& Out, std::string_view HTMLName, std::string_view Element,
                           const TGlossyColors& Hot);

// The back arrow: a 22 px square turned by 45 degrees and masked to its
// lower left half, so that its point sticks out of the button's left side.
// The push button and the header place and write it each in their own way.
struct TBackArrowForm {
  std::string_view ButtonSelector;  // after "#H", e.g. "\t.button.back"
  std::string_view ArrowSelector;   // the arrow element
  std::string_view HoverSelectors;  // the arrow under the pointer (the full selector list)
  std::string_view Indent;          // of every declaration line
  std::string_view Transparent;     // the mask's clear stops
  std::string_view Left, Top;       // from the nearest positioned ancestor
};
// The padding rule, the arrow rule (in Colors, with a Border-colored left
// and bottom edge) and, with Hover, the arrow's hover rule in Hot.
void AppendBackArrowRules(std::string& Out, std::string_view HTMLName, const TBackArrowForm& Form,
                          const TGlossyColors& Colors, TIWColor Border, const TGlossyColors* Hover);

// The height of the pack's bars around Control, which a control that fills
// the window leaves free: visible, aligned headers, footers and menus in
// Control's parent and every container above it, and visible, aligned
// regions beside Control. Class names compare exactly, so derived classes
// do not count.
int BarHeight(const TIWBaseControl& Control);

// Whether Control lies inside Container, at any depth. The page flip and
// the page transition leave out a region that holds them: the page cannot
// move an element into its own descendant.
bool HoldsControl(const TIWContainer& Container, const TIWBaseControl& Control);

// The design-time preview of the pack's regions: the container's frame,
// filled with the region's color. A region without a color shows the form
// through it in the page, so its preview keeps the frame on white.
void PaintRegionPreview(TIWCustomRegion& Region);

// The session's browser, for the font text; none outside a session.
const TBrowser* ContextBrowser(const TIWCompContext& AContext);

// Corner radius of a button shape: 14 px round, 0 square, 6 otherwise.
int ButtonRadius(TPEXButtonType ButtonType);

// True when the user agent is the phone's own browser, which alone gets
// the shapes only it draws: neither "Chrome" nor "Android" occurs in it.
bool IsPhoneBrowser(std::string_view UserAgent);
bool IsPhoneBrowser(const TIWCompContext& AContext);

// Asks for a script file; the page must be the HTML 4.0 page context, or
// EInvalidCast is raised.
void RequireScriptFile(TIWCompContext& AContext, std::string_view URL);

// A script the library serves from its compiled-in resources. A unit keeps
// one as a static object, so that the URL answers from the library's load
// on, before any page asks for it; Require asks for it while rendering.
class TLibraryScript {
 public:
  TLibraryScript(std::string_view ResourceName, std::string_view URL);
  std::string_view URL() const { return FURL; }
  void Require(TIWCompContext& AContext) const { RequireScriptFile(AContext, FURL); }

 private:
  std::string_view FURL;
};

// The touch scroll script, which the list and the scroll region share.
const TLibraryScript& ScrollScript();

// The window listeners of a scroller named H (its page functions HsetHeight
// and variable HmyScroll): the frame is fitted again on a turn, and on a
// resize without one (bars that come and go, split screens, the keyboard),
// which the orientation event alone misses; the scroller then takes the new
// frame.
void AppendScrollerRefit(std::string& Out, std::string_view H);
// The lines of the loaded handler that fit the frame and start the scroller
// on the element H + "scroller".
void AppendScrollerStart(std::string& Out, std::string_view H);

// Adds the hidden value field: "TYPE" hidden, "NAME" H, "ID" H + "_INPUT"
// and, when given, "VALUE".
void AddHiddenField(TIWHTMLTag& Tag, std::string_view HTMLName, const std::string* Value = nullptr);

// Update statements.
// "[var ]Var = document.getElementById(\"H" Suffix "\");\rif (Var){\r": the
// statements on the element and the closing "}\r" follow.
void AppendElementGuard(std::string& Out, std::string_view Var, bool Declare, std::string_view HTMLName,
                        std::string_view Suffix);
// The declared guard with "  Var.style.visibility = \"\" or \"hidden\";\r}\r".
// Shown is "", as the framework writes it: "visible" would show the element
// through a hidden container.
void AppendGuardedVisibility(std::string& Out, std::string_view Var, std::string_view HTMLName,
                             std::string_view Suffix, bool Visible);
// Html goes into a script string literal escaped as a script string; the
// page still takes it as markup through innerHTML.
// [var ]Var = document.getElementById("H" Suffix); if (Var){ Var.innerHTML = "Html"; }
void AppendInnerHTMLStatement(std::string& Out, std::string_view Var, bool Declare, std::string_view HTMLName,
                              std::string_view Suffix, std::string_view Html);
// The caption update: var el = ... H + "Caption".
void AppendCaptionStatement(std::string& Out, std::string_view HTMLName, std::string_view Caption);
// document.getElementById("Id").style.Property = "Value";
void AppendStyleStatement(std::string& Out, std::string_view Id, std::string_view Property, std::string_view Value);
// document.getElementById("H").style.visibility = "" or "hidden";
void AppendVisibilityStatement(std::string& Out, std::string_view HTMLName, bool Visible);

// Offsets of a face that moves across the window, as script expressions for
// translate3d: in place, or one window's width or height away.
namespace windowoffset {
inline constexpr std::string_view InPlace = "\"translate3d(0px, 0px, 0px)\"";
inline constexpr std::string_view Right = "\"translate3d(\" + window.innerWidth + \"px, 0px, 0px)\"";
inline constexpr std::string_view Left = "\"translate3d(-\" + window.innerWidth + \"px, 0px, 0px)\"";
inline constexpr std::string_view Above = "\"translate3d(0px, -\" + window.innerHeight + \"px, 0px)\"";
inline constexpr std::string_view Below = "\"translate3d(0px, \" + window.innerHeight + \"px, 0px)\"";
}  // namespace windowoffset
// Indent + Element + ".style.webkitTransform = " + Translate + ";\r"
void AppendTransformStatement(std::string& Out, std::string_view Indent, std::string_view Element,
                              std::string_view Translate);

// The asynchronous update: a "control" tag with "id" and "type" and the
// common properties, and Build's statements queued in a CDATA section on
// the current application's callback response. Any failure on the way
// yields no tag and no exception.
std::unique_ptr<TIWXMLTag> RenderUpdateTag(TIWCompContext& AContext, TIWCustomControl& Control,
                                           std::string_view TypeName,
                                           const std::function<void(std::string& Statements)>& Build);

// Queues a bare statement (no CDATA wrapper) on the answer of the callback
// being served; outside a request it does nothing.
void QueueCallBackStatement(std::string_view Statement);

}  // namespace tapkit
