// Dialogs of the designer's property editors, run for a host that has no
// screen: events as JSON objects, and a modal edit kept open across the
// browser's requests.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ide/Widgets.h"

namespace tapkit::design {

// One event in the dialog's client coordinates:
//   {"type": "down" | "move" | "up", "x", "y", "button": 0 | 1 | 2, "buttons": mask}
//   {"type": "key", "key": "Enter" | "a" | ...}
// each with optional "shift", "ctrl", "alt" flags. Raises for an event it
// cannot read.
void ApplyDialogEvent(TDialogForm& Form, const nlohmann::json& Event);

// Runs an editor's Edit, whose dialog is modal, on a thread of its own,
// while the caller goes on serving requests: each call hands the dialog its
// events and returns once it waits for more (or the edit is over). Only one
// side runs at a time, so the edit may touch what the caller owns.
class TModalEdit {
 public:
  explicit TModalEdit(std::function<void()> Edit);
  // A dialog still open is cancelled.
  ~TModalEdit();
  TModalEdit(const TModalEdit&) = delete;
  TModalEdit& operator=(const TModalEdit&) = delete;

  void Send(std::vector<nlohmann::json> Events);
  bool Finished() const { return FDone; }
  // The dialog's window as last drawn, as PNG data, and its caption.
  const std::string& Picture() const { return FPicture; }
  const std::string& Caption() const { return FCaption; }
  // An event the dialog could not take, or how the edit failed.
  std::string TakeError();

 private:
  void Loop(TDialogForm& Form);
  void WaitIdle(std::unique_lock<std::mutex>& Lock);

  std::mutex FLock;
  std::condition_variable FWake;
  bool FBusy = true;
  bool FDone = false;
  bool FCancel = false;
  std::vector<nlohmann::json> FPending;
  std::string FPicture;
  std::string FCaption;
  std::string FError;
  std::unique_lock<std::mutex>* FRunning = nullptr;  // the edit thread's turn
  std::thread FThread;
};

}  // namespace tapkit::design
