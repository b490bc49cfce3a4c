// The trackbar: a thin rounded track with a glossy fill up to a round thumb
// and an optional value label. The page drags the thumb in pixels on its
// own (/js/QVOTRACKBAR.js); the server keeps the position, 0 to
// MaximumValue, and converts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TIPhoneTrackbarValuePosition { vpTopLeft, vpTopCenter, vpTopRight, vpBottomLeft, vpBottomCenter, vpBottomRight };
const std::vector<std::string>& TIPhoneTrackbarValuePositionNames();

// The developer's own script lines, run on touch start, every move and touch end.
// They go into the page as they stand; HTMLEncode user text put in them.
class TIPhoneTrackbarScriptEvents : public TPersistent {
 public:
  TIPhoneTrackbarScriptEvents() = default;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TStringList& Drag() { return FDrag; }
  const TStringList& Drag() const { return FDrag; }
  void SetDrag(const TStrings& Value) { FDrag.Assign(Value); }
  TStringList& EndDrag() { return FEndDrag; }
  const TStringList& EndDrag() const { return FEndDrag; }
  void SetEndDrag(const TStrings& Value) { FEndDrag.Assign(Value); }
  TStringList& StartDrag() { return FStartDrag; }
  const TStringList& StartDrag() const { return FStartDrag; }
  void SetStartDrag(const TStrings& Value) { FStartDrag.Assign(Value); }

 private:
  TStringList FDrag;
  TStringList FEndDrag;
  TStringList FStartDrag;
};

class TPEXIPhoneTrackbar : public TIWControl {
 public:
  explicit TPEXIPhoneTrackbar(TComponent* AOwner);
  ~TPEXIPhoneTrackbar() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The appearance and the script events are shared until first edited:
  // the non-const getters give the trackbar its own.
  TIPhoneTrackbarAppearance& Appearance() { return FAppearance.Edit(); }
  const TIPhoneTrackbarAppearance& Appearance() const { return FAppearance.Read(); }
  int MaximumValue() const { return FMaximumValue; }
  void SetMaximumValue(int Value) { FMaximumValue = Value; }
  int MinimumValue() const { return FMinimumValue; }
  void SetMinimumValue(int Value) { FMinimumValue = Value; }
  // Lines run in the page as they stand: escape user text in them (HTMLEncode, JSStringEscape).
  TIPhoneTrackbarScriptEvents& ScriptEvents() { return FScriptEvents.Edit(); }
  const TIPhoneTrackbarScriptEvents& ScriptEvents() const { return FScriptEvents.Read(); }
  bool ShowValue() const { return FShowValue; }
  void SetShowValue(bool Value);
  int ThumbPosition() const { return FThumbPosition; }
  // Below MinimumValue stores 0, above MaximumValue stores MaximumValue.
  void SetThumbPosition(int Value);
  // Every "%d" shows the position. Goes into the page as it stands (it may
  // hold markup); HTMLEncode user text put in it.
  const std::string& ValueFormat() const { return FValueFormat; }
  void SetValueFormat(const std::string& Value);
  TIPhoneTrackbarValuePosition ValuePosition() const { return FValuePosition; }
  void SetValuePosition(TIPhoneTrackbarValuePosition Value);

  TNotifyEvent OnEndDrag;
  TIWAsyncEvent OnAsyncDrag;
  TIWAsyncEvent OnAsyncEndDrag;
  TIWAsyncEvent OnAsyncStartDrag;

  // The thumb's offset in pixels of a position, and the position of an
  // offset, over the track of Width - 22 pixels, ties to even. A track of no
  // length or a maximum below 1 has no scale: every position is at 0.
  int PositionToPixels(int Position) const;
  bool HasScale() const;

  // The label: ValueFormat with every "%d" (any case) replaced by the
  // position, or the position alone when ValueFormat is empty.
  std::string LabelText() const;

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext& AContext) override;
  // The thumb's offset in pixels, converted and clamped into ThumbPosition.
  // A text that is no integer, or any offset while there is no scale, is
  // ignored.
  void SetValue(const std::string& AValue) override;
  // The end of a drag: fires OnEndDrag.
  void Submit(const std::string& AValue) override;
  void IWPaint() override;

  // Registered as HTMLName + ".DoOnAsyncDrag", ".DoOnAsyncEndDrag", ".DoOnAsyncStartDrag".
  void DoOnAsyncDrag(TStringList& EventParams);
  void DoOnAsyncEndDrag(TStringList& EventParams);
  void DoOnAsyncStartDrag(TStringList& EventParams);

 private:
  TOnDemand<TIPhoneTrackbarAppearance> FAppearance;
  int FMaximumValue = 100;
  int FMinimumValue = 0;
  TOnDemand<TIPhoneTrackbarScriptEvents> FScriptEvents;
  bool FShowValue = false;
  int FThumbPosition = 0;
  std::string FValueFormat;
  TIPhoneTrackbarValuePosition FValuePosition = vpTopLeft;
};

}  // namespace tapkit
