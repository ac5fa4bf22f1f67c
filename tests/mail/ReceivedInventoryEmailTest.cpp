// The received-stock notice: one plain-text mail per responsible contact, as it arrives.

#include "OrderMailFixture.h"
#include "common/Session.h"
#include "mail/ReceivedInventoryEmail.h"
#include "platform/data/Connections.h"
#include "platform/types/DateText.h"
#include "support/ScriptedPrompter.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace mailtest;

namespace {
const CustomerKey kAcme("ACME", "EAST", "SALES");
}

class ReceivedInventoryEmailTest : public OrderMailTest {
protected:
    void SetUp() override {
        OrderMailTest::SetUp();
        testsupport::prompter().reset();
        auto& c = data::MainConnection();
        customer("ACME", "Acme");
        Session::instance().setCurrentCustomer(CustomerKey("ACME", "EAST", "SALES"), Session::Refresh::ByCaller);
        Session::instance().setCurrentUserId("CLERK");
        c.insert("Security", {{"UserId", "CLERK"}, {"UserName", "Clerk"}});
        const QVariantHash key{{"CustomerId", "ACME"}, {"Division", "EAST"}, {"Department", "SALES"}};
        auto with = [&key](QVariantHash more) {
            for (auto it = key.begin(); it != key.end(); ++it) more.insert(it.key(), it.value());
            return more;
        };
        c.insert("Customer Product Identification", with({{"ProductIdentifier", "P-100"}, {"Description", "Guide"}, {"Modality", "MRI"}}));
        c.insert("Modality Codes", with({{"Modality", "MRI"}, {"EmailOnReceipt", 1}}));
        c.insert("Modality Responsibility", with({{"Modality", "MRI"}, {"Name", "Ann"}, {"Email", "ann@example.com"}}));
        c.insert("Modality Responsibility", with({{"Modality", "MRI"}, {"Name", "Nobody"}}));
        c.insert("Modality Responsibility", with({{"Modality", "MRI"}, {"Name", "Bob"}, {"Email", "bob@example.com"}}));
        const int id = order("ACME");
        for (int seq : {1, 2, 3}) line("ACME", id, seq, "BACK", "P-100", 5, QVariant(), QVariant());
        line("ACME", id, 4, "STK", "P-100", 5, QVariant(), QVariant());
    }
};

TEST_P(ReceivedInventoryEmailTest, BackOrderNoticeAndPlainNoticeOneMailPerContact) {
    const QString today = types::mdy(QDate::currentDate());
    // The notice is of the customer named, whichever customer is current.
    Session::instance().setCurrentCustomer(CustomerKey("ZED", "NORTH", "OPS"), Session::Refresh::ByCaller);
    SendReceivedInventoryEmail(kAcme, "P-100   ", 25, true);
    SendReceivedInventoryEmail(kAcme, "P-100", 25, false);

    const auto all = mails();
    ASSERT_EQ(all.size(), 4);
    const QStringList shown = testsupport::prompter().messages();
    EXPECT_EQ(shown, QStringList(2, "The email connected with this modality is not available, Received Inventory Email not sent"));
    EXPECT_EQ(testsupport::prompter().shown().at(0).title, "Send Received Inventory Email");
    EXPECT_EQ(testsupport::prompter().shown().at(0).icon, ui::MessageIcon::Critical);
    const QStringList to{"ann@example.com", "bob@example.com", "ann@example.com", "bob@example.com"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject f = all.at(i).facts;
        EXPECT_EQ(all.at(i).rcptTos, (QStringList{to.at(i), "archive@fendalux.com"}));
        EXPECT_EQ(f.value("from").toArray().at(0).toString(), "inventory@fendalux.com");
        EXPECT_EQ(f.value("content_type").toString(), "text/plain");
    }
    EXPECT_EQ(all.at(0).facts.value("subject").toString(), "Received P-100 on " + today + " for Fulfillment of Back Order");
    EXPECT_EQ(all.at(0).facts.value("text").toString(),
              "Clerk received 25 of P-100 'Guide' on " + today + " for fulfillment of 3 back order(s) for Acme.");
    EXPECT_EQ(all.at(2).facts.value("subject").toString(), "Received P-100 'Guide'");
    EXPECT_EQ(all.at(2).facts.value("text").toString(), "Received 25 of P-100 'Guide' on " + today);
}

TEST_P(ReceivedInventoryEmailTest, MissingNamesLeaveTheirPlaceEmptyAndUnlistedModalitiesStayQuiet) {
    update("Security", "UserName", QVariant(QMetaType::fromType<QString>()));
    update("Customer Identification", "Name", QVariant(QMetaType::fromType<QString>()));
    update("Modality Codes", "EmailOnReceipt", 0);
    SendReceivedInventoryEmail(kAcme, "P-100", 1, true);
    SendReceivedInventoryEmail(kAcme, "P-100", 1, false);  // the modality is not told of plain receipts
    SendReceivedInventoryEmail(kAcme, "NOPE", 1, true);    // no contacts: nothing at all
    const auto all = mails();
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all.at(0).facts.value("text").toString().startsWith(" received 1 of P-100 'Guide' on "));
    EXPECT_TRUE(all.at(0).facts.value("text").toString().endsWith(" back order(s) for ."));
}

TESSARY_ENGINES(ReceivedInventoryEmailTest);
