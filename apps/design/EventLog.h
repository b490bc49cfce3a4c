// A form file served as a page has no handlers of its own: these give every
// control's asynchronous events one that reports them, so that a tap on
// the page shows where it arrived.
#pragma once

#include <functional>
#include <string>

#include "tapkit.h"

namespace tapkit::design {

// Assigns each control of Form an asynchronous handler for its events that
// calls Log with "Name.Event" and what the event carries (a row, a tab, a
// button, a wheel and its row, a place). Events a form file may already
// have wired are left alone: there are none, as files hold no handlers.
void LogEvents(TComponent& Form, const std::function<void(const std::string&)>& Log);

}  // namespace tapkit::design
