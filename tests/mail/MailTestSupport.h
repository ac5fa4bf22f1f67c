#pragma once
// What the mail tests share: a program folder whose settings file names a real SMTP server,
// the cipher key, and the logo file of the KRV1000 layout.

#include "support/SmtpProgramFolder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace mailtest {

class MailSetting : public testsupport::SmtpProgramFolder {
public:
    // A file in the program folder.
    QString file(const QString& name, const QByteArray& data);
};

// The header values of one name in the facts ("bcc" never shows).
QStringList headerValues(const QJsonObject& facts, const QString& name);

}  // namespace mailtest
