#pragma once
// A window that stays open after a save whose commit ended in CommitUnknown keeps that save
// here, and asks before its next save whether it was stored, so that its work is never
// written twice:
//
//   data::UnresolvedSave earlier;
//   ...
//   if (earlier.isPending() && earlier.stored()) { /* write only what changed since */ }
//
// Whoever learns the answer first (this save, its window's close, or the next transaction of
// any window), the work that was to follow that commit runs once it is known stored.
//   try { save(); } catch (const data::DbError& e) { earlier.keep(e); throw; }

#include "platform/data/Connection.h"

#include <QString>

namespace data {

class UnresolvedSave {
public:
    // On the main connection (as it is when the server is asked).
    UnresolvedSave() = default;
    explicit UnresolvedSave(Connection& connection) : connection_(&connection) {}

    // Keeps a failed save whose outcome is not known (CommitUnknown); true when it did. Any
    // other failure is no earlier save and is not kept. A save kept already stays kept: it
    // is the one the server is asked about.
    bool keep(const DbError& failure);
    // Whether an earlier save waits to be asked about.
    bool isPending() const { return !transactionId_.isEmpty(); }
    // Whether the earlier save was stored; false when none is pending. Once the server has
    // answered, the save is forgotten. While it cannot answer, throws CommitUnknown and keeps
    // the save.
    bool stored();
    // The same, for a window that writes again at once: the work that was to follow the
    // earlier commit is handed to `followUp` when it was stored, for the window to run or to
    // replace with its own, rather than run now (Connection::commitOutcome).
    bool stored(FollowUp& followUp);
    void forget() { transactionId_.clear(); }

private:
    bool ask(FollowUp* followUp);
    Connection* connection_ = nullptr;
    QString transactionId_;
};

}  // namespace data
