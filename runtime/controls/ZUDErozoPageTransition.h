// The page transition: any number of device regions stacked as numbered
// pages, one shown at a time, stepping to the next or the previous page
// with the page flip's animations, as a phone application pushes and pops
// its screens. The current page is the page's own state; nothing is posted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoItems.h"
#include "controls/ZUDErozoPageFlip.h"
#include "controls/ZUDErozoRegion.h"
#include "web/Application.h"
#include "web/Controls.h"

namespace tapkit {

enum TPEXTransitionType { ttDrop, ttFlip, ttSlide, ttSwing, ttTurn };
const std::vector<std::string>& TPEXTransitionTypeNames();

class TIPhoneRegions;
class TPEXIPhonePageTransition;

// One page: the region it shows (not owned) and two free fields.
class TIPhoneRegion : public TCollectionItem {
 public:
  explicit TIPhoneRegion(TCollection* ACollection);
  ~TIPhoneRegion() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TPEXIPhoneRegion* IPhoneRegion() const { return FIPhoneRegion; }
  void SetIPhoneRegion(TPEXIPhoneRegion* Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  TIPhoneRegions* GetOwner() const { return FOwner; }
  // The region's name, or "Region " + the item's index.
  std::string DisplayName() const override;
  // From another page: the region reference, Name and Tag.
  void Assign(const TPersistent& Source) override;

 private:
  TIPhoneRegions* FOwner;
  std::string FName;
  int FTag = 0;
  TPEXIPhoneRegion* FIPhoneRegion = nullptr;
};

class TIPhoneRegions : public TControlItems<TIPhoneRegion> {
 public:
  explicit TIPhoneRegions(TPEXIPhonePageTransition* AOwner);

  TPEXIPhonePageTransition* GetOwner() const { return FOwner; }
  void SetItems(int Index, const TIPhoneRegion& Value) { Items(Index)->Assign(Value); }

 private:
  TPEXIPhonePageTransition* FOwner;
};

class TPEXIPhonePageTransition : public TIWCustomControl {
 public:
  explicit TPEXIPhonePageTransition(TComponent* AOwner);
  ~TPEXIPhonePageTransition() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // The page shown at load; only 0 <= Value < Regions().Count() is taken.
  int ActiveRegion() const { return FActiveRegion; }
  void SetActiveRegion(int Value);
  TIPhoneRegions& Regions() { return *FRegions; }
  const TIPhoneRegions& Regions() const { return *FRegions; }
  // Milliseconds of one step.
  int TransitionSpeed() const { return FTransitionSpeed; }
  void SetTransitionSpeed(int Value) { Change(FTransitionSpeed, Value); }
  TPEXTransitionType TransitionType() const { return FTransitionType; }
  void SetTransitionType(TPEXTransitionType Value) { Change(FTransitionType, Value); }

  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override;
  void IWPaint() override;
  // A page stored in a form file is checked once the pages have been read.
  void Loaded() override;

  // Queue H + "next();" or H + "previous();" on the answer of the callback
  // being served; outside one they do nothing.
  void TransitionToNext();
  void TransitionToPrevious();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int FActiveRegion = 0;
  std::unique_ptr<TIPhoneRegions> FRegions;
  TPEXTransitionType FTransitionType = ttSlide;
  int FTransitionSpeed = 500;
  // A page read from a form file before the pages it counts.
  int FLoadedActiveRegion = -1;
};

}  // namespace tapkit
