#pragma once
// What the mail tests share: a program folder whose settings file names a real SMTP server,
// the cipher key, and the logo file of the KRV1000 layout.

#include "support/SmtpSink.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace mailtest {

class MailSetting {
public:
    MailSetting();
    ~MailSetting();
    testsupport::SmtpSink& sink() { return *sink_; }
    QString folder() const { return dir_.path(); }
    // A file in the program folder.
    QString file(const QString& name, const QByteArray& data);
    // The mails that arrived, read by Python's email package.
    QList<testsupport::ReceivedMail> mails() const { return sink_->messages(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<testsupport::SmtpSink> sink_;
};

// The header values of one name in the facts ("bcc" never shows).
QStringList headerValues(const QJsonObject& facts, const QString& name);

}  // namespace mailtest
