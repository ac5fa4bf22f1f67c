#pragma once
// What the small shared dialogs have in common: placement and the traced handler.

#include "platform/trace/Trace.h"

#include <functional>
#include <initializer_list>

class QWidget;

namespace common::dialogs {

// Moves a window to the centre of the screen it is on (the primary screen when none).
void centreOnScreen(QWidget* window);

// Runs an event handler inside the error boundary, with its entry and exit in the trace.
// Returns false when the handler failed (the error has been logged and shown).
bool handler(const QString& source, const QString& signature, const std::function<void()>& body,
             std::initializer_list<trace::Arg> args = {});

}  // namespace common::dialogs
