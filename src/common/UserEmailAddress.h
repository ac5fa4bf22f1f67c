#pragma once
// The signed-in user's own e-mail address, as the mail senders pass it as sender.

#include <QString>

// The signed-in user's e-mail address from Security, trimmed, or empty.
QString GetUserEmailAddress();
