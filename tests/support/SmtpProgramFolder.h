#pragma once
// A program folder whose shared settings file names a real SMTP server (SmtpSink) as
// [DATA] EmailServer and a port nobody listens on as EmailServerAlt, with a cipher key
// installed: everything that mails from the application sends to the sink while it lives.

#include "support/SmtpSink.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class SmtpProgramFolder {
public:
    SmtpProgramFolder();
    ~SmtpProgramFolder();
    SmtpProgramFolder(const SmtpProgramFolder&) = delete;
    SmtpProgramFolder& operator=(const SmtpProgramFolder&) = delete;

    SmtpSink& sink() { return *sink_; }
    QString folder() const { return dir_.path(); }
    // The mails that arrived, read by Python's email package.
    QList<ReceivedMail> mails() const { return sink_->messages(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<SmtpSink> sink_;
};

}  // namespace testsupport
