#pragma once
// Another workstation writing an SQLite database file: a thread of its own, on a connection of
// its own, holds the file's write lock (an open write transaction) until release(), and rolls
// it back. A hold never outlasts a minute, so that a wait that would not end by itself ends
// there and fails its test rather than hanging it (outwaited tells).
//
//   FileWriteHolder other(db());
//   ... the work that meets the held file ...
//   EXPECT_FALSE(other.outwaited());
//   ASSERT_EQ(other.release(), QString());

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class TestDatabase;

class FileWriteHolder {
public:
    explicit FileWriteHolder(const TestDatabase& db);
    ~FileWriteHolder();
    FileWriteHolder(const FileWriteHolder&) = delete;
    FileWriteHolder& operator=(const FileWriteHolder&) = delete;

    // Whether the hold ended by itself, at its minute, before release.
    bool outwaited() const { return outwaited_; }
    // Ends the hold; what went wrong in it, empty when nothing did.
    QString release();

private:
    void hold(const TestDatabase& db);

    std::mutex mutex_;
    std::condition_variable wake_;
    bool holding_ = false;
    bool stop_ = false;
    std::atomic<bool> outwaited_{false};
    QString failure_;
    std::thread thread_;
};

}  // namespace testsupport
