#include "support/SmtpProgramFolder.h"

#include "platform/cipher/TextCipher.h"
#include "platform/settings/IniFile.h"

#include <gtest/gtest.h>

namespace testsupport {

SmtpProgramFolder::SmtpProgramFolder() : sink_(std::make_unique<SmtpSink>()) {
    EXPECT_TRUE(sink_->started());
    settings::setProgramFolder(dir_.path());
    settings::setCommandArgument(QString());
    const QString ini = dir_.filePath(QStringLiteral("VK.INI"));
    WriteIniString(ini, "DATA", "EmailServer", sink_->server());
    WriteIniString(ini, "DATA", "EmailServerAlt", "127.0.0.1:" + QString::number(unusedPort()));
    cipher::installKey({QString(44, QLatin1Char('q')), 7});
}

SmtpProgramFolder::~SmtpProgramFolder() { settings::setProgramFolder(QString()); }

}  // namespace testsupport
