#include "MailTestSupport.h"

#include "platform/cipher/TextCipher.h"
#include "platform/settings/IniFile.h"

#include <QFile>
#include <gtest/gtest.h>

namespace mailtest {

MailSetting::MailSetting() : sink_(std::make_unique<testsupport::SmtpSink>()) {
    EXPECT_TRUE(sink_->started());
    settings::setProgramFolder(dir_.path());
    settings::setCommandArgument(QString());
    const QString ini = dir_.filePath(QStringLiteral("VK.INI"));
    WriteIniString(ini, "DATA", "EmailServer", sink_->server());
    WriteIniString(ini, "DATA", "EmailServerAlt", "127.0.0.1:" + QString::number(testsupport::unusedPort()));
    cipher::installKey({QString(44, QLatin1Char('q')), 7});
}

MailSetting::~MailSetting() { settings::setProgramFolder(QString()); }

QString MailSetting::file(const QString& name, const QByteArray& data) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    return f.fileName();
}

QStringList headerValues(const QJsonObject& facts, const QString& name) {
    QStringList out;
    for (const auto& h : facts.value(QStringLiteral("headers")).toArray())
        if (h.toArray().at(0).toString().compare(name, Qt::CaseInsensitive) == 0) out << h.toArray().at(1).toString();
    return out;
}

}  // namespace mailtest
