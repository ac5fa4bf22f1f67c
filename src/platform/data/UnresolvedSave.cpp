#include "platform/data/UnresolvedSave.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"

namespace data {

bool UnresolvedSave::keep(const DbError& failure) {
    if (failure.kind() != ErrorKind::CommitUnknown || failure.unresolvedCommit().isEmpty()) return false;
    if (transactionId_.isEmpty()) transactionId_ = failure.unresolvedCommit();
    return true;
}

bool UnresolvedSave::stored() { return ask(nullptr); }

bool UnresolvedSave::stored(FollowUp& followUp) { return ask(&followUp); }

bool UnresolvedSave::ask(FollowUp* followUp) {
    if (transactionId_.isEmpty()) return false;
    Connection* connection = connection_;
    if (!connection) {
        try {
            connection = &MainConnection();
        } catch (const DbError&) {
            // The main connection cannot be opened: the server cannot be asked either.
            throw DbError::commitUnknown(transactionId_);
        }
    }
    switch (connection->commitOutcome(transactionId_, followUp)) {
        case CommitOutcome::Committed:
            transactionId_.clear();
            return true;
        case CommitOutcome::NotCommitted:
            transactionId_.clear();
            return false;
        case CommitOutcome::Unknown:
            break;
    }
    throw DbError::commitUnknown(transactionId_);
}

}  // namespace data
