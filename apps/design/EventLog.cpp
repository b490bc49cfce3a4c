/*
 * Walks a form's components and, for those of a known control class, installs handlers that turn
 * an event into one line of text for a log function. LogEvents picks the handler by the control's
 * type; Plain and Item build the two common kinds, for events without data and events with an
 * index. The handlers run later, when events arrive, so each holds its own copy of the log
 * function and its text.
 */
#include "EventLog.h"

namespace tapkit::design {

namespace {

using TLog = std::function<void(const std::string&)>;

TIWAsyncEvent Plain(const TLog& Log, const std::string& What) {
  return [Log, What](TObject*, TStringList&) { Log(What); };
}

// Index 2 with the text "List1.ItemClick" logs "List1.ItemClick 2".
TIWAsyncItemEvent Item(const TLog& Log, const std::string& What) {
  return [Log, What](TObject*, TStringList&, int Index) { Log(What + " " + std::to_string(Index)); };
}

}  // namespace

void LogEvents(TComponent& Form, const TLog& Log) {
  for (TComponent* C : Form.ComponentList()) {
    const std::string N = C->Name() + ".";
    // The first cast that matches wins, and a component that matches none is left as it is.
    if (auto* B = dynamic_cast<TPEXIPhoneButton*>(C)) {
      B->OnAsyncButtonClick = Plain(Log, N + "ButtonClick");
    } else if (auto* E = dynamic_cast<TPEXIPhoneEdit*>(C)) {
      E->OnAsyncButtonClick = Plain(Log, N + "ButtonClick");
    } else if (auto* F = dynamic_cast<TPEXIPhoneFooter*>(C)) {
      F->OnAsyncLeftImageClick = Plain(Log, N + "LeftImageClick");
      F->OnAsyncRightImageClick = Plain(Log, N + "RightImageClick");
    } else if (auto* H = dynamic_cast<TPEXIPhoneHeader*>(C)) {
      H->OnAsyncLeftButtonClick = Plain(Log, N + "LeftButtonClick");
      H->OnAsyncRightButtonClick = Plain(Log, N + "RightButtonClick");
    } else if (auto* L = dynamic_cast<TPEXIPhoneList*>(C)) {
      L->OnAsyncItemClick = Item(Log, N + "ItemClick");
    } else if (auto* M = dynamic_cast<TPEXIPhoneMenu*>(C)) {
      M->OnAsyncItemClick = Item(Log, N + "ItemClick");
    } else if (auto* S = dynamic_cast<TPEXIPhoneOnOffButton*>(C)) {
      // Reads the state when the event fires, not when the handler is assigned, so the line tells
      // the button's state at that moment.
      S->OnAsyncButtonClick = [Log, N, S](TObject*, TStringList&) {
        Log(N + "ButtonClick " + (S->ButtonState() == bsOn ? "on" : "off"));
      };
    } else if (auto* P = dynamic_cast<TPEXIPhonePopup*>(C)) {
      P->OnAsyncButtonClick = Item(Log, N + "ButtonClick");
    } else if (auto* W = dynamic_cast<TPEXIPhoneSpinner*>(C)) {
      W->OnAsyncScrolled = [Log, N](TObject*, TStringList&, int Slot, int Row) {
        Log(N + "Scrolled " + std::to_string(Slot) + " " + std::to_string(Row));
      };
    } else if (auto* T = dynamic_cast<TPEXIPhoneTrackbar*>(C)) {
      T->OnAsyncEndDrag = Plain(Log, N + "EndDrag");
    } else if (auto* G = dynamic_cast<TPEXIPhoneGeolocation*>(C)) {
      G->OnAsyncLocationRetrieved = [Log, N](TObject*, TStringList&, const std::string& Location, double, double) {
        Log(N + "LocationRetrieved " + Location);
      };
    }
  }
}

}  // namespace tapkit::design
