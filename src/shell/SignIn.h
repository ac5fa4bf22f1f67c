#pragma once
// Sign-in: silently from JQ_USER and JQ_PASS for an active user with the right password,
// otherwise through the sign-in window.

#include <QString>

namespace shell {

// True when a user is signed in on return (CurrentUserId set, LoginFailed False). With
// showWindow false a failed silent sign-in does not open the window.
bool SignIn(bool showWindow = true);

// The check both ways in share: the active user's row exists and the password matches
// its stored hash (or old scrambled value, which is then replaced by a hash).
enum class Credentials { Ok, NoUser, WrongPassword };
Credentials checkCredentials(const QString& userId, const QString& password);

// Stores a new password as a hash.
void storePassword(const QString& userId, const QString& password);

}  // namespace shell
