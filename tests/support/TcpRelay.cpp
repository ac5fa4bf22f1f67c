#include "support/TcpRelay.h"

#include "support/SmtpSink.h"

#include <sys/types.h>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>

namespace testsupport {

TcpRelay::TcpRelay(const QString& targetHost, int targetPort, double delayToServerSeconds) {
    const QString portFile = dir_.filePath(QStringLiteral("port"));
    process_ = std::make_unique<QProcess>();
    port_ = startPeer(*process_, "tcp_relay.py",
                      {QStringLiteral("--target-host"), targetHost, QStringLiteral("--target-port"), QString::number(targetPort),
                       QStringLiteral("--port-file"), portFile, QStringLiteral("--state-file"), dir_.filePath(QStringLiteral("state")),
                       QStringLiteral("--delay-to-server"), QString::number(delayToServerSeconds)},
                      portFile, 15000);
    pid_ = process_->processId();
}

TcpRelay::~TcpRelay() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void TcpRelay::stall() { signal(SIGUSR1, "stalled"); }

void TcpRelay::resume() { signal(SIGUSR2, "forwarding"); }

void TcpRelay::signal(int number, const char* state) {
    if (pid_ <= 0) return;
    QFile::remove(dir_.filePath(QStringLiteral("state")));
    ::kill(static_cast<pid_t>(pid_), number);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QFile f(dir_.filePath(QStringLiteral("state")));
        if (f.open(QIODevice::ReadOnly) && f.readAll() == state) return;
        QThread::msleep(10);
    }
}

}  // namespace testsupport
