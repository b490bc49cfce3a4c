// A form holding one control of every class, for the fuzzers that drive
// controls and the request cycle.
#pragma once

#include <string>
#include <vector>

#include "tapkit.h"

namespace tapkit::fuzz {

// Every control class by name; a new control adds its line.
inline const std::vector<std::string>& ControlClasses() {
  static const std::vector<std::string> Names = {
      "TIWLabel",
      "TIWCustomEdit",
      "TIWRegion",
      "TPEXIPhoneButton",
      "TPEXIPhoneEdit",
      "TPEXIPhoneEmailLabel",
      "TPEXIPhoneFooter",
      "TPEXIPhoneGeolocation",
      "TPEXIPhoneHeader",
      "TPEXIPhoneList",
      "TPEXIPhoneLocationLabel",
      "TPEXIPhoneMenu",
      "TPEXIPhoneOnOffButton",
      "TPEXIPhonePageFlip",
      "TPEXIPhonePageTransition",
      "TPEXIPhonePhoneLabel",
      "TPEXIPhonePopup",
      "TPEXIPhoneRegion",
      "TPEXIPhoneSMSLabel",
      "TPEXIPhoneScrollRegion",
      "TPEXIPhoneSpinner",
      "TPEXIPhoneStyle",
      "TPEXIPhoneTrackbar",
  };
  return Names;
}

// The callback methods that controls register, to be tried on each control.
inline const std::vector<std::string>& CallBackMethods() {
  static const std::vector<std::string> Names = {
      "DoOnAsyncButtonClick",      "DoOnAsyncDrag",           "DoOnAsyncEndDrag",
      "DoOnAsyncImageClick",       "DoOnAsyncItemClick",      "DoOnAsyncLeftButtonClick",
      "DoOnAsyncLeftImageClick",   "DoOnAsyncLoadExtraItems", "DoOnAsyncLocationRetrieved",
      "DoOnAsyncRightButtonClick", "DoOnAsyncRightImageClick", "DoOnAsyncScrolled",
      "DoOnAsyncStartDrag",
  };
  return Names;
}

// Lists and collections get a few entries, so that indexes posted for
// items, rows and wheels can land inside them as well as outside.
inline void Populate(TPersistent& O) {
  for (const TPropInfo* P : O.ClassType().Properties()) {
    if (P->Kind != TPropKind::Object) continue;
    TPersistent* Sub = P->Object(O);
    if (auto* S = dynamic_cast<TStrings*>(Sub)) {
      for (const char* Line : {"one", "two", "three"}) S->Add(Line);
    } else if (auto* C = dynamic_cast<TCollection*>(Sub)) {
      for (int I = 0; I < 3; ++I) Populate(*C->Add());
    } else if (Sub) {
      Populate(*Sub);
    }
  }
}

// Every event handler of Control, each showing or hiding its sender, so
// that events run their handlers and callbacks send updates.
inline void AssignHandlers(TIWCustomControl& Control) {
  const auto Toggle = [](TObject* Sender, auto&&...) {
    if (auto* C = dynamic_cast<TIWCustomControl*>(Sender)) C->SetVisible(!C->Visible());
  };
  const auto Assign = [&Toggle](auto&... Events) { ((Events = Toggle), ...); };
  if (auto* C = dynamic_cast<TPEXIPhoneButton*>(&Control)) Assign(C->OnButtonClick, C->OnAsyncButtonClick);
  if (auto* C = dynamic_cast<TPEXIPhoneEdit*>(&Control)) Assign(C->OnButtonClick, C->OnAsyncButtonClick);
  if (auto* C = dynamic_cast<TPEXIPhoneOnOffButton*>(&Control)) Assign(C->OnButtonClick, C->OnAsyncButtonClick);
  if (auto* C = dynamic_cast<TPEXIPhonePopup*>(&Control)) Assign(C->OnButtonClick, C->OnAsyncButtonClick);
  if (auto* C = dynamic_cast<TPEXIPhoneFooter*>(&Control)) {
    Assign(C->OnLeftImageClick, C->OnRightImageClick);
    Assign(C->OnAsyncLeftImageClick, C->OnAsyncRightImageClick);
  }
  if (auto* C = dynamic_cast<TPEXIPhoneHeader*>(&Control)) {
    Assign(C->OnLeftButtonClick, C->OnRightButtonClick);
    Assign(C->OnAsyncLeftButtonClick, C->OnAsyncRightButtonClick);
  }
  if (auto* C = dynamic_cast<TPEXIPhoneList*>(&Control)) {
    Assign(C->OnItemClick, C->OnImageClick);
    Assign(C->OnAsyncItemClick, C->OnAsyncImageClick);
    Assign(C->OnAsyncLoadExtraItems, C->OnAsyncExtraItemsLoaded);
  }
  if (auto* C = dynamic_cast<TPEXIPhoneMenu*>(&Control)) Assign(C->OnItemClick, C->OnAsyncItemClick);
  if (auto* C = dynamic_cast<TPEXIPhoneSpinner*>(&Control)) Assign(C->OnAsyncScrolled);
  if (auto* C = dynamic_cast<TPEXIPhoneGeolocation*>(&Control)) Assign(C->OnAsyncLocationRetrieved);
  if (auto* C = dynamic_cast<TPEXIPhoneTrackbar*>(&Control)) {
    Assign(C->OnEndDrag);
    Assign(C->OnAsyncDrag, C->OnAsyncEndDrag, C->OnAsyncStartDrag);
  }
}

// Makes the form's controls, named CONTROL1, CONTROL2, ... in the order of
// ControlClasses(); the caller owns Form.
inline std::vector<TIWCustomControl*> AddEveryControl(TIWAppForm& Form) {
  std::vector<TIWCustomControl*> Controls;
  int Number = 0;
  for (const std::string& ClassName : ControlClasses()) {
    TComponent* Made = CreateComponent(ClassName, &Form);
    auto* Control = dynamic_cast<TIWCustomControl*>(Made);
    if (!Control) {
      delete Made;
      continue;
    }
    Control->SetName("Control" + std::to_string(++Number));
    Populate(*Control);
    AssignHandlers(*Control);
    Control->SetParent(&Form);
    Controls.push_back(Control);
  }
  return Controls;
}

}  // namespace tapkit::fuzz
