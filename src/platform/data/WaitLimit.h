#pragma once
// A bound on every wait on a database server while one lives: the work inside it ends by
// the deadline, whatever the network does. A server that stops answering, or a link that
// stops forwarding without closing, would keep a statement waiting for its answer for good
// (the server's statement time-out never reaches it); at the deadline the connections in
// use are cut, so that the waiting statement fails as a lost connection, and from then on
// no connection is opened again until the bound ends (a time-out). Opening a connection
// inside it waits no longer than the time left.
//
//   {
//       data::WaitLimit bound(std::chrono::seconds(20));
//       ... statements on any connection ...
//   }
//
// A bound opened inside another does nothing: the outer one holds. An embedded database
// has no link to lose and is not cut; its wait for another writer of its file ends by the
// deadline (a time-out), whatever its usual busy time-out.

#include <chrono>

namespace data {

class Connection;

class WaitLimit {
public:
    explicit WaitLimit(std::chrono::milliseconds limit);
    ~WaitLimit();
    WaitLimit(const WaitLimit&) = delete;
    WaitLimit& operator=(const WaitLimit&) = delete;

    // Whether the deadline has passed (always false for a bound inside another).
    bool expired() const;

private:
    bool outermost_ = false;
};

namespace waitlimit {

// Data layer internals, told by Connection::open.
// A connection in use while a bound lives: its link is cut at the deadline (at once when it
// has passed). Call after each open, and for an open connection before each use.
void watch(const Connection& connection);
// Before a connection is opened: throws a time-out once the deadline has passed; otherwise
// the seconds the opening may wait, at most `usual`.
int openSeconds(int usual);
// After an SQLite connection is opened: its wait for another writer ends after `usualMs`, and
// never past the deadline of a bound that lives then.
void boundBusyWait(const Connection& connection, int usualMs);

}  // namespace waitlimit
}  // namespace data
