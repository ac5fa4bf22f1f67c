#pragma once
// A TCP relay between the program and a server (tcp_relay.py): a link that the test can make
// stop forwarding without closing, as a network that drops its packets does, and bring back;
// or, with a delay toward the server, a link that passes on each byte toward it that much later.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class TcpRelay {
public:
    TcpRelay(const QString& targetHost, int targetPort, double delayToServerSeconds = 0);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // Nothing more passes, on the connections open and on new ones; none is closed. Returns
    // once the relay has taken it in. Safe to call from another thread.
    void stall();
    // The connections that stopped are closed; new ones are relayed again.
    void resume();

private:
    void signal(int number, const char* state);
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    int port_ = 0;
};

}  // namespace testsupport
