// The page flip: two device regions, a front and a back face, shown in one
// place and switched with an animation (slide, drop, flip, swing or turn).
// The server picks the face shown at load; afterwards the faces switch in
// the page only, by queued script or the developer's own client script.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "controls/ZUDErozoRegion.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TPEXActiveRegion { arBack, arFront };
const std::vector<std::string>& TPEXActiveRegionNames();

enum TPEXAnimationType { atDrop, atFlip, atSlide, atSwing, atTurn };
const std::vector<std::string>& TPEXAnimationTypeNames();

// The bodies of the four face rules of an animation: the showing and the
// waiting face, and the two once turned ("flip"). The page transition
// animates its cards by the same rules.
struct TFaceRules {
  std::string_view Front, Back, FrontFlip, BackFlip;
};
// Drop and slide depend on the face shown at load (ShowBack).
TFaceRules FaceRules(TPEXAnimationType Type, bool ShowBack);
// "#H .face" and the four face rules, each declaration on its own line.
void AppendFaceRules(std::string& Out, std::string_view HTMLName, int Speed, const TFaceRules& Rules);
// Appends the region element (script variable Region) to Face and makes it
// fill the face, whatever insets its alignment gave it on the form.
void AppendMoveInto(std::string& Out, std::string_view Face, std::string_view Region);

class TPEXIPhonePageFlip : public TIWCustomControl {
 public:
  explicit TPEXIPhonePageFlip(TComponent* AOwner);
  ~TPEXIPhonePageFlip() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TPEXActiveRegion ActiveRegion() const { return FActiveRegion; }
  void SetActiveRegion(TPEXActiveRegion Value) { Change(FActiveRegion, Value); }
  // Milliseconds of every face switch.
  int AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(int Value) { FAnimationSpeed = Value; }
  TPEXAnimationType AnimationType() const { return FAnimationType; }
  void SetAnimationType(TPEXAnimationType Value) { FAnimationType = Value; }
  // Regions of the form, not owned; cleared when they are removed.
  TPEXIPhoneRegion* BackRegion() const { return FBackRegion; }
  void SetBackRegion(TPEXIPhoneRegion* Value);
  TIWColor BackBGColor() const { return FBackBGColor; }
  void SetBackBGColor(TIWColor Value) { Change(FBackBGColor, Value); }
  TIWColor BackBGColorTo() const { return FBackBGColorTo; }
  void SetBackBGColorTo(TIWColor Value) { Change(FBackBGColorTo, Value); }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  // The faces' fonts are shared until first edited.
  TIWFont& BackFont();
  const TIWFont& BackFont() const;
  void SetBackFont(const TIWFont& Value);
  TPEXIPhoneRegion* FrontRegion() const { return FFrontRegion; }
  void SetFrontRegion(TPEXIPhoneRegion* Value);
  TIWColor FrontBGColor() const { return FFrontBGColor; }
  void SetFrontBGColor(TIWColor Value) { Change(FFrontBGColor, Value); }
  TIWColor FrontBGColorTo() const { return FFrontBGColorTo; }
  void SetFrontBGColorTo(TIWColor Value) { Change(FFrontBGColorTo, Value); }
  // Its FontName and CSSStyle go into the CSS as they stand: HTMLEncode user text.
  TIWFont& FrontFont();
  const TIWFont& FrontFont() const;
  void SetFrontFont(const TIWFont& Value);

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  void IWPaint() override;

  // Queue H + "back();" or H + "front();" on the answer of the callback
  // being served; outside one they do nothing.
  void SlideToBack();
  void SlideToFront();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TPEXActiveRegion FActiveRegion = arFront;
  int FAnimationSpeed = 500;
  TPEXAnimationType FAnimationType = atSlide;
  TPEXIPhoneRegion* FBackRegion = nullptr;
  TIWColor FBackBGColor = 13946053;
  TIWColor FBackBGColorTo = 13946053;
  TOnDemand<TIWFont> FBackFont;
  TPEXIPhoneRegion* FFrontRegion = nullptr;
  TIWColor FFrontBGColor = 13946053;
  TIWColor FFrontBGColorTo = 13946053;
  TOnDemand<TIWFont> FFrontFont;
};

}  // namespace tapkit
