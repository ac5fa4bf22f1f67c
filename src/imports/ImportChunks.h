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

#include "platform/data/Transaction.h"

#include <QList>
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

    // Commits the open chunk.
    void finish() {
        if (!tx_) return;
        tx_->commit();
        tx_.reset();
        done_.clear();
    }

private:
    void keepEarlierRecords() {
        if (done_.isEmpty()) return;
        data::Transaction again(c_);
        for (const auto& write : done_) write();
        again.commit();
        done_.clear();
    }

    data::Connection& c_;
    int size_;
    Counts& counts_;
    Counts atStart_{};
    std::optional<data::Transaction> tx_;
    QList<std::function<void()>> done_;
};

}  // namespace imports
