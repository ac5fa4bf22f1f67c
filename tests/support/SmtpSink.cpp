#include "BuildPaths.h"
#include "support/SmtpSink.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString supportScript(const char* name) {
    return QStringLiteral(TESSARY_TESTS_DIR "/support/") + QString::fromLatin1(name);
}

}  // namespace

SmtpSink::SmtpSink(Mode mode) {
    const QString portFile = dir_.filePath(QStringLiteral("port"));
    const QString store = dir_.filePath(QStringLiteral("mail"));
    QDir().mkpath(store);
    QStringList args{QStringLiteral("--dir"), store, QStringLiteral("--port-file"), portFile, QStringLiteral("--lifetime"),
                     QStringLiteral("120")};
    if (mode == Mode::Refuse) args << QStringLiteral("--refuse");
    process_ = std::make_unique<QProcess>();
    port_ = startPeer(*process_, "smtp_sink.py", args, portFile, 15000);
}

int startPeer(QProcess& process, const char* script, const QStringList& args, const QString& portFile, int waitMs) {
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kPython, QStringList{supportScript(script)} + args);
    if (!process.waitForStarted(10000)) return 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < waitMs && process.state() == QProcess::Running) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly)) {
            const int port = f.readAll().trimmed().toInt();
            if (port > 0) return port;
        }
        QThread::msleep(20);
    }
    return 0;
}

SmtpSink::~SmtpSink() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QList<ReceivedMail> SmtpSink::messages() const {
    QList<ReceivedMail> list;
    QDir store(dir_.filePath(QStringLiteral("mail")));
    QStringList unread;
    for (const QString& name : store.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(store.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QJsonObject env = QJsonDocument::fromJson(f.readAll()).object();
        ReceivedMail m;
        m.mailFrom = env.value(QStringLiteral("mail_from")).toString();
        for (const auto& r : env.value(QStringLiteral("rcpt_tos")).toArray()) m.rcptTos << r.toString();
        m.emlPath = store.filePath(name.chopped(5) + QStringLiteral(".eml"));
        if (read_.value(m.emlPath).isEmpty()) unread << m.emlPath;
        list << m;
    }
    const QList<QJsonObject> facts = readMailFacts(unread);
    for (qsizetype i = 0; i < facts.size(); ++i) read_.insert(unread[i], facts[i]);
    for (ReceivedMail& m : list) m.facts = read_.value(m.emlPath);
    return list;
}

QList<QJsonObject> readMailFacts(const QStringList& emlPaths) {
    QList<QJsonObject> facts;
    if (emlPaths.isEmpty()) return facts;
    QProcess p;
    p.start(kPython, QStringList{supportScript("mail_reader.py")} + emlPaths);
    if (!p.waitForFinished(20000)) return facts;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (qsizetype i = 0; i < emlPaths.size(); ++i)
        facts << (i < lines.size() ? QJsonDocument::fromJson(lines[i]).object() : QJsonObject());
    return facts;
}

int unusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace testsupport
