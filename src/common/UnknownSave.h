#pragma once
// A save whose commit's outcome is not known (data::ErrorKind::CommitUnknown) is no failed
// save: the windows that close after it say so through here.

#include <exception>
#include <functional>

class QWidget;

// When `failure` is such a save: shows its plain sentence, reads the list again through
// `reread` where it can (quietly, since the user is to check what it shows), and returns
// true. The caller then closes its editor, so that the same write is not sent again. False,
// and nothing shown, for any other failure.
bool TellUnknownSave(const std::exception& failure, const std::function<void()>& reread = {});

// The same, for a window that has nothing to read again: when `failure` is such a save, the
// sentence is shown and `window` closes (a dialog is rejected, a list window's frame closed),
// so that its Save cannot send the same write again.
bool CloseOnUnknownCommit(const std::exception& failure, QWidget* window);
