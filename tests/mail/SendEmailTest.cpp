// The order side's sender: its defaults, its guard, attachments and inline pictures, as a
// real SMTP server receives them.

#include "MailTestSupport.h"
#include "mail/SendEmail.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using mailtest::MailSetting;

TEST(SendEmail, FillsTheFirmsDefaultsAndKeepsWhatIsGiven) {
    MailSetting m;
    struct Case {
        QString subject, sender, bcc;
        QVariant order;
        QString wantSubject, wantFrom;
        QStringList wantEnvelope;
    };
    const QList<Case> cases{
        {"", "", "", 12345, "Fendalux-DRN Order: 12345", "customerservice@fendalux.com",
         {"buyer@example.com", "archive@fendalux.com"}},
        {"", "me@example.com", " ", QString(""), "Fendalux-DRN Order: ", "me@example.com", {"buyer@example.com"}},
        {"Hello", "me@example.com", "audit@example.com", 0, "Hello", "me@example.com", {"buyer@example.com", "audit@example.com"}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SendEmail("<p>h</p>", c.subject, "buyer@example.com", "t", c.sender, c.bcc, c.order, {}));
    const auto mails = m.mails();
    ASSERT_EQ(mails.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QJsonObject f = mails.at(i).facts;
        EXPECT_EQ(f.value("subject").toString(), cases.at(i).wantSubject);
        EXPECT_EQ(f.value("from").toArray().at(0).toString(), cases.at(i).wantFrom);
        EXPECT_EQ(mails.at(i).rcptTos, cases.at(i).wantEnvelope);
        EXPECT_EQ(f.value("content_type").toString(), "multipart/alternative");
        EXPECT_TRUE(mailtest::headerValues(f, "bcc").isEmpty());
    }
}

TEST(SendEmail, GuardAndRecipientLists) {
    MailSetting m;
    for (const char* to : {"@example.com", "buyer@", "nobody", ""}) EXPECT_FALSE(SendEmail("h", "s", to, "t", "", "", 0, {})) << to;
    EXPECT_TRUE(SendEmail("h", "s", "a@b", "t", "", " ", 0, {}));
    EXPECT_TRUE(SendEmail("h", "s", "one@example.com;two@example.com", "t", "", " ", 0, {}));
    const auto mails = m.mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails.at(0).rcptTos, QStringList{"a@b"});
    EXPECT_EQ(mails.at(1).rcptTos, (QStringList{"one@example.com", "two@example.com"}));
}

TEST(SendEmail, AttachesFilesFromPositionOneAndShowsReferencedPicturesInline) {
    MailSetting m;
    const QString csv = m.file("list.csv", "a;b\r\n");
    const QString logo = m.file("KRV_Logo.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs="));
    EXPECT_TRUE(SendEmail("h", "s", "buyer@example.com", "t", "", "", 0, {m.file("zero.txt", "x"), "  ", csv}));
    EXPECT_TRUE(SendEmailWithImages("<img src='cid:KRV_Logo'>", "s", "buyer@example.com", "t", "", "", 0, {"", csv, logo},
                                    {"", "", "KRV_Logo"}));
    // A file that is not there fails both attempts: nothing leaves.
    EXPECT_FALSE(SendEmail("h", "s", "buyer@example.com", "t", "", "", 0, {"", m.folder() + "/missing.pdf"}));
    const auto mails = m.mails();
    ASSERT_EQ(mails.size(), 2);
    const QJsonArray plain = mails.at(0).facts.value("attachments").toArray();
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain.at(0).toObject().value("filename").toString(), "list.csv");
    const QJsonObject images = mails.at(1).facts;
    EXPECT_EQ(images.value("attachments").toArray().size(), 1);
    ASSERT_EQ(images.value("inline").toArray().size(), 1);
    EXPECT_EQ(images.value("inline").toArray().at(0).toObject().value("cid").toString(), "KRV_Logo");
    EXPECT_TRUE(images.value("cids_resolved").toBool());
}
