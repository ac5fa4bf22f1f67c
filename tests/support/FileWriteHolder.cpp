#include "support/FileWriteHolder.h"

#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <chrono>
#include <exception>

namespace testsupport {
namespace {

constexpr std::chrono::minutes kHoldPatience{1};  // only a wait that never ends by itself meets it

}  // namespace

FileWriteHolder::FileWriteHolder(const TestDatabase& db) : thread_([this, &db] { hold(db); }) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return holding_; });
}

FileWriteHolder::~FileWriteHolder() { release(); }

QString FileWriteHolder::release() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return failure_;
}

void FileWriteHolder::hold(const TestDatabase& db) {
    const auto held = [this] {
        {
            std::lock_guard lock(mutex_);
            holding_ = true;
        }
        wake_.notify_all();
    };
    try {
        auto connection = db.otherConnection();
        data::Transaction transaction(*connection);  // takes the file's write lock
        held();
        std::unique_lock lock(mutex_);
        outwaited_ = !wake_.wait_for(lock, kHoldPatience, [this] { return stop_; });
        lock.unlock();
        transaction.rollback();
    } catch (const std::exception& e) {
        failure_ = QString::fromUtf8(e.what());
        held();
    }
}

}  // namespace testsupport
