#pragma once
// The signed-in user's rights: the yes/no columns of the user's Security row, read once
// and then answered from memory.

#include "platform/ui/WindowRegistry.h"

#include <QString>

// What a user sees who runs a command or opens a window without its right (the window
// registry shows the same text when a window is opened by name without its right).
using ui::kNoRightMessage;

// True when the signed-in user holds the right of that name (a Security column, any
// letter case). A column the row lacks, or that is not a yes/no column, is no right; a
// user without a row has no rights, and the row is looked for again on the next call.
bool UserHasRight(const QString& right);

// Forgets the rights read so far (tests; a different user signing in reloads them too).
void ResetUserRights();
