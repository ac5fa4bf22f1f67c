#pragma once
// A real SMTP server on loopback (Debian's aiosmtpd, run by smtp_sink.py) that stores what
// it receives, and the independent reader (mail_reader.py, Python's email package).

#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

struct ReceivedMail {
    QString mailFrom;       // envelope sender
    QStringList rcptTos;    // envelope recipients
    QString emlPath;        // the bytes as received
    QJsonObject facts;      // what mail_reader.py read from them
};

class SmtpSink {
public:
    enum class Mode { Accept, Refuse };
    explicit SmtpSink(Mode mode = Mode::Accept);
    ~SmtpSink();
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // Messages stored so far, read by the independent reader (each message once).
    QList<ReceivedMail> messages() const;

private:
    QTemporaryDir dir_;
    mutable QHash<QString, QJsonObject> read_;  // what the reader made of each stored message
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// Reads .eml files with mail_reader.py, all in one run; the facts in the files' order.
QList<QJsonObject> readMailFacts(const QStringList& emlPaths);

// A loopback port on which nobody listens (just bound and released).
int unusedPort();

// Starts a Python test peer (a script of tests/support) and waits until it has written the
// port it listens on into portFile; returns the port, 0 when it did not start in time.
int startPeer(QProcess& process, const char* script, const QStringList& args, const QString& portFile, int waitMs);

}  // namespace testsupport
