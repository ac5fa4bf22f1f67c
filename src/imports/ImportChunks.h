#pragma once
// The imports commit their records in chunks (MAXCYCLES records a transaction), so that a
// cancel or a failure keeps every record done before it:
//
//   ImportChunks<Counts> chunks(connection, chunkSize, counts);
//   for (each record) {
//       chunks.record([&, r] { write(r); ++counts.x; });   // throws on a failure
//       if (chunks.betweenChunks()) { show progress; maybe stop; }
//   }
//   chunks.finish();
//
// A record that fails rolls its chunk back; the chunk's earlier records are then written
// again in a transaction of their own and committed, the counts put back to match, and
// the failure passes on to the caller.

#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace imports {

template <typename Counts>
class ImportChunks {
public:
    ImportChunks(data::Connection& c, int chunkSize, Counts& counts)
        : c_(c), size_(chunkSize < 1 ? 1 : chunkSize), counts_(counts) {}
    ImportChunks(const ImportChunks&) = delete;
    ImportChunks& operator=(const ImportChunks&) = delete;

    void record(std::function<void()> write) {
        if (!tx_) {
            tx_.emplace(c_);
            atStart_ = counts_;
            done_.clear();
        }
        try {
            write();
        } catch (...) {
            tx_->rollback();
            tx_.reset();
            counts_ = atStart_;
            keepEarlierRecords();
            throw;
        }
        done_ << std::move(write);
        if (done_.size() >= size_) finish();
    }

    // True when no chunk is open: the user interface may run.
    bool betweenChunks() const { return !tx_.has_value(); }

    // How many records, from the first on, are committed: after a failure, those before the
    // failing chunk, and the chunk's records before the failing one when they were kept.
    int committed() const { return committed_; }

    // Commits the open chunk. A commit that fails ends the chunk all the same.
    void finish() {
        if (!tx_) return;
        try {
            tx_->commit();
        } catch (...) {
            tx_.reset();
            done_.clear();
            throw;
        }
        tx_.reset();
        committed_ += int(done_.size());
        done_.clear();
    }

private:
    void keepEarlierRecords() {
        if (done_.isEmpty()) return;
        data::Transaction again(c_);
        for (const auto& write : done_) write();
        again.commit();
        committed_ += int(done_.size());
        done_.clear();
    }

    data::Connection& c_;
    int size_;
    Counts& counts_;
    Counts atStart_{};
    std::optional<data::Transaction> tx_;
    QList<std::function<void()>> done_;
    int committed_ = 0;
};

// What a run says when the commit of a chunk has an unknown outcome (CommitUnknown): the
// plain sentence, then which lines of `file` the chunk held and what is known of the others.
inline QString unknownChunkMessage(const data::DbError& e, const QString& file, int firstLine, int lastLine) {
    const bool one = firstLine == lastLine;
    const QString held = one ? QStringLiteral("Line %1 of '%2' was being saved.").arg(firstLine).arg(file)
                             : QStringLiteral("Lines %1 to %2 of '%3' were being saved.").arg(firstLine).arg(lastLine).arg(file);
    const QString them = one ? QStringLiteral("it") : QStringLiteral("them");
    return e.description() + QStringLiteral("\n\n") + held +
           QStringLiteral(" The lines before %1 were saved, and those after %1 were not imported.").arg(them);
}

}  // namespace imports
