// SendMail with its settings: the servers come from the shared settings file, one retry
// goes to the alternate server, and what arrives is read by Python's email package.

#include "common/SendMail.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "support/SmtpSink.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class SendMailTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setProgramFolder(dir_.path());
        settings::setCommandArgument(QString());
        previousLog_ = trace::logFilePath();
        trace::setLogFilePath(dir_.filePath("trace.log"));
    }
    void TearDown() override {
        settings::setProgramFolder(QString());
        settings::setCommandArgument(QString());
        trace::setLogFilePath(previousLog_);
    }
    void servers(const QString& first, const QString& alternate) {
        const QString ini = dir_.filePath("VK.INI");
        WriteIniString(ini, "DATA", "EmailServer", first);
        WriteIniString(ini, "DATA", "EmailServerAlt", alternate);
    }
    QStringList traceErrors() const {
        QFile f(dir_.filePath("trace.log"));
        QStringList out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.contains(" ERROR ")) out << QString::fromUtf8(line);
        return out;
    }
    QString file(const QString& name, const QByteArray& data) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    }
    QTemporaryDir dir_;
    QString previousLog_;
};

}  // namespace

TEST_F(SendMailTest, SendsBothBodiesTheListedFilesAndBccOnlyInTheEnvelope) {
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    servers(sink.server(), "127.0.0.1:" + QString::number(unusedPort()));
    const QStringList attachments{file("zero.txt", "never"), "", "   ", file("report.csv", "a;b\r\n1;2\r\n")};

    ASSERT_TRUE(SendMail("stock@tessary.test", "buyer@example.com; boss@example.com", "audit@example.com",
                         "Break point reached", "Product X is low.", "<p>Product <b>X</b> is low.</p>", attachments));

    const auto mails = sink.messages();
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject f = mails.first().facts;
    EXPECT_EQ(mails.first().rcptTos, (QStringList{"buyer@example.com", "boss@example.com", "audit@example.com"}));
    EXPECT_EQ(f.value("subject").toString(), "Break point reached");
    EXPECT_EQ(f.value("text").toString(), "Product X is low.");
    EXPECT_EQ(f.value("html").toString(), "<p>Product <b>X</b> is low.</p>");
    const QJsonArray files = f.value("attachments").toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.at(0).toObject().value("filename").toString(), "report.csv");
    EXPECT_EQ(files.at(0).toObject().value("size").toInt(), 10);
    for (const auto& h : f.value("headers").toArray()) EXPECT_NE(h.toArray().at(0).toString().toLower(), "bcc");
    EXPECT_TRUE(traceErrors().isEmpty());
}

TEST_F(SendMailTest, RetriesOnceThroughTheAlternateServer) {
    SmtpSink refusing(SmtpSink::Mode::Refuse);
    SmtpSink alternate;
    ASSERT_TRUE(refusing.started() && alternate.started());
    const QString nobody = "127.0.0.1:" + QString::number(unusedPort());
    for (const QString& first : {refusing.server(), nobody}) {
        servers(first, alternate.server());
        EXPECT_TRUE(SendMail("stock@tessary.test", "buyer@example.com", "", "Retry", "via " + first, "", {}));
    }
    const auto mails = alternate.messages();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails.at(0).facts.value("text").toString(), "via " + refusing.server());
    EXPECT_EQ(mails.at(1).facts.value("text").toString(), "via " + nobody);
    const QStringList errors = traceErrors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(0).contains("554")) << errors.at(0).toStdString();

    // Both refuse: nothing goes out, the caller learns it, and both failures are logged.
    servers(refusing.server(), nobody);
    EXPECT_FALSE(SendMail("stock@tessary.test", "buyer@example.com", "", "Lost", "x", "", {}));
    EXPECT_EQ(traceErrors().size(), 4);
    EXPECT_TRUE(traceErrors().at(3).contains("alternate server"));
    EXPECT_EQ(alternate.messages().size(), 2);
}

TEST_F(SendMailTest, RecipientTextWithoutAUsableAtSendsNothing) {
    SmtpSink sink;
    ASSERT_TRUE(sink.started());
    servers(sink.server(), sink.server());
    for (const char* to : {"@example.com", "buyer@", "buyer.example.com", ""})
        EXPECT_FALSE(SendMail("stock@tessary.test", to, "", "s", "b", "", {})) << to;
    EXPECT_TRUE(sink.messages().isEmpty());
    EXPECT_TRUE(traceErrors().isEmpty());
}

TEST_F(SendMailTest, NoServerIsTriedThatTheSettingsFileDoesNotName) {
    EXPECT_EQ(mailServerSetting(false), QString());
    EXPECT_EQ(mailServerSetting(true), QString());
    // Nothing is tried and the reason names the missing setting; the terminal stays quiet.
    const QString reason = SendMailWithReason("stock@tessary.test", "buyer@example.com", "", "s", "b", "", {});
    EXPECT_TRUE(reason.contains("[DATA] EmailServer")) << reason.toStdString();
    EXPECT_TRUE(traceErrors().isEmpty());
    EXPECT_EQ(SendMailWithReason("", "buyer@example.com", "", "s", "b", "", {}), "No sender address is set.");
    servers("mail.example.com", "mail2.example.com:2525");
    EXPECT_EQ(mailServerSetting(false), "mail.example.com");
    EXPECT_EQ(mailServerSetting(true), "mail2.example.com:2525");
    // With the argument REFRESH the mail settings still come from the shared file.
    settings::setCommandArgument("refresh");
    EXPECT_EQ(mailServerSetting(false), "mail.example.com");
    settings::setCommandArgument(QString());
}
