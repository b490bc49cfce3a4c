/*
 * Runs a property editor's blocking dialog on a thread of its own, so that separate requests can
 * feed it events in batches. The constructor and Send wait until FBusy clears; Loop clears it
 * after painting a new picture, then sleeps until events or a cancel arrive. FLock guards the
 * state exchanged between the threads, while the DialogThread mutex is held during dialog work and
 * released for the sleep. Where both are held, DialogThread is taken first.
 */
#include "DialogHost.h"

#include "rtl/SysUtils.h"

namespace tapkit::design {

namespace {

using json = nlohmann::json;

TShiftState ShiftOf(const json& E) {
  TShiftState S = 0;
  if (E.value("shift", false)) S |= ssShift;
  if (E.value("ctrl", false)) S |= ssCtrl;
  if (E.value("alt", false)) S |= ssAlt;
  if (E.value("buttons", 0) & 1) S |= ssLeft;
  return S;
}

TMouseButton ButtonOf(const json& E) {
  switch (E.value("button", 0)) {
    case 1: return TMouseButton::mbMiddle;
    case 2: return TMouseButton::mbRight;
    default: return TMouseButton::mbLeft;
  }
}

// Dialogs of all sessions run one at a time, as on the one thread of a
// desktop designer: they share the editors' state (the custom palette).
std::mutex& DialogThread() {
  static std::mutex M;
  return M;
}

}  // namespace

void ApplyDialogEvent(TDialogForm& Form, const json& Event) {
  const std::string Type = Event.at("type").get<std::string>();
  // Key events carry no coordinates, so they are handled before x and y are demanded.
  if (Type == "key") {
    Form.HandleKeyDown(Event.at("key").get<std::string>(), ShiftOf(Event));
    return;
  }
  const int X = Event.at("x").get<int>(), Y = Event.at("y").get<int>();
  if (Type == "down")
    Form.HandleMouseDown(ButtonOf(Event), ShiftOf(Event), X, Y);
  else if (Type == "move")
    Form.HandleMouseMove(ShiftOf(Event), X, Y);
  else if (Type == "up")
    Form.HandleMouseUp(ButtonOf(Event), ShiftOf(Event), X, Y);
  else
    throw Exception("unknown dialog event \"" + Type + "\"");
}

TModalEdit::TModalEdit(std::function<void()> Edit) {
  FThread = std::thread([this, Edit = std::move(Edit)] {
    std::string Error;
    std::unique_lock<std::mutex> Running(DialogThread());
    FRunning = &Running;
    try {
      TModalLoopScope Scope([this](TDialogForm& Form) { Loop(Form); });
      Edit();
    } catch (const std::exception& E) {
      Error = E.what();
    }
    Running.unlock();
    std::lock_guard<std::mutex> Lock(FLock);
    if (!Error.empty()) FError = Error;
    FDone = true;
    FBusy = false;
    FWake.notify_all();
  });
  std::unique_lock<std::mutex> Lock(FLock);
  WaitIdle(Lock);
}

TModalEdit::~TModalEdit() {
  {
    std::lock_guard<std::mutex> Lock(FLock);
    // Ends a waiting Loop. It stays set, so further dialogs that Edit opens are cancelled as well
    // and the join can return.
    FCancel = true;
    FWake.notify_all();
  }
  FThread.join();
}

void TModalEdit::WaitIdle(std::unique_lock<std::mutex>& Lock) {
  FWake.wait(Lock, [this] { return !FBusy; });
}

void TModalEdit::Send(std::vector<json> Events) {
  std::unique_lock<std::mutex> Lock(FLock);
  if (FDone) return;
  for (json& E : Events) FPending.push_back(std::move(E));
  // Set under the same lock as the events, so WaitIdle cannot mistake the earlier idle state for
  // their completion.
  FBusy = true;
  FWake.notify_all();
  WaitIdle(Lock);
}

std::string TModalEdit::TakeError() {
  std::lock_guard<std::mutex> Lock(FLock);
  return std::exchange(FError, {});
}

void TModalEdit::Loop(TDialogForm& Form) {
  for (;;) {
    std::string Picture = Form.PaintWindow()->PNGData();
    std::vector<json> Events;
    {
      std::unique_lock<std::mutex> Lock(FLock);
      FPicture = std::move(Picture);
      FCaption = Form.Caption;
      FBusy = false;
      FWake.notify_all();
      FRunning->unlock();
      FWake.wait(Lock, [this] { return !FPending.empty() || FCancel; });
      // FLock is let go while another session's dialog is waited for, so callers of this one are
      // not shut out. A cancel may arrive meanwhile, hence the check once both locks are held.
      Lock.unlock();
      FRunning->lock();
      Lock.lock();
      if (FCancel) {
        Form.ModalResult = mrCancel;
        return;
      }
      Events = std::move(FPending);
      FPending.clear();
    }
    std::string Error;
    // A failing event does not stop the rest, and the last error is kept. Events after the one
    // that closes the dialog are dropped.
    for (const json& E : Events) {
      try {
        ApplyDialogEvent(Form, E);
      } catch (const std::exception& Ex) {
        Error = Ex.what();
      }
      if (Form.ModalResult != mrNone) break;
    }
    if (!Error.empty()) {
      std::lock_guard<std::mutex> Lock(FLock);
      FError = Error;
    }
    if (Form.ModalResult != mrNone) return;
  }
}

}  // namespace tapkit::design
