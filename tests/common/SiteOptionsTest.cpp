#include "common/SiteOptions.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/DbFixture.h"

namespace {

class SiteOptionsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        data::Connection& c = data::MainConnection();
        const int acme = account(QStringLiteral("ACME"), QStringLiteral("EAST"));
        account(QStringLiteral("ACME"), QStringLiteral("WEST"));
        const int beta = account(QStringLiteral("BETA"), QStringLiteral(""));
        account(QStringLiteral("OTHER"), QStringLiteral(""));

        const int color = option(QStringLiteral("Email.DisplayColor"));
        value(color, 0, QStringLiteral("#FFFFFF"));
        value(color, acme, QStringLiteral("#C0C0C0"));
        value(color, beta, QStringLiteral("O'Neil's \"blue\""));
        const int own = option(QStringLiteral("Only.Own"));
        value(own, acme, QStringLiteral("yes"));
        const int empty = option(QStringLiteral("Null.Value"));
        c.insert(QStringLiteral("SiteOptionValue"),
                 {{QStringLiteral("SiteOptionID"), empty}, {QStringLiteral("CustomerAutoId"), 0}});
        option(QStringLiteral("No.Values"));
    }

    static int account(const QString& id, const QString& division) {
        return data::MainConnection()
            .insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), id},
                                                                {QStringLiteral("Division"), division.isNull() ? QStringLiteral("") : division},
                                                                {QStringLiteral("Department"), QStringLiteral("")}})
            .toInt();
    }
    static int option(const QString& name) {
        return data::MainConnection().insert(QStringLiteral("SiteOption"), {{QStringLiteral("Name"), name}}).toInt();
    }
    static void value(int optionId, int customerAutoId, const QString& text) {
        data::MainConnection().insert(QStringLiteral("SiteOptionValue"),
                                      {{QStringLiteral("SiteOptionID"), optionId},
                                       {QStringLiteral("CustomerAutoId"), customerAutoId},
                                       {QStringLiteral("Value"), text}});
    }
};

TEST_P(SiteOptionsTest, CustomerValueBeforeGeneralValueAndEmptyTextWhenNone) {
    struct Case {
        const char* option;
        const char* customer;
        const char* expected;
    };
    const Case cases[] = {
        {"Email.DisplayColor", "ACME", "#C0C0C0"},          // own value (one of its accounts)
        {"Email.DisplayColor", "acme", "#C0C0C0"},          // ids compare without case
        {"Email.DisplayColor", "BETA", "O'Neil's \"blue\""},  // stored text comes back unchanged
        {"Email.DisplayColor", "OTHER", "#FFFFFF"},         // no own value: the general one
        {"Email.DisplayColor", "NOSUCH", "#FFFFFF"},        // not a customer: the general one
        {"Email.DisplayColor", "", "#FFFFFF"},
        {"email.displaycolor", "ACME", "#C0C0C0"},          // names compare without case
        {"Only.Own", "ACME", "yes"},
        {"Only.Own", "OTHER", ""},                          // neither own nor general value
        {"Null.Value", "ACME", ""},                         // a Null value
        {"No.Values", "ACME", ""},                          // an option without values
        {"No.Such.Option", "ACME", ""},                     // a missing option
        {"Email.DisplayColor' OR '1'='1", "ACME", ""},      // a name is only ever a value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSiteOptionValue(QString::fromUtf8(c.option), QString::fromUtf8(c.customer), 0),
                  QString::fromUtf8(c.expected))
            << c.option << " / " << c.customer;
    }
}

TEST_P(SiteOptionsTest, CultureDoesNotChangeTheValue) {
    EXPECT_EQ(GetSiteOptionValue(QStringLiteral("Email.DisplayColor"), QStringLiteral("ACME"), 1033),
              QStringLiteral("#C0C0C0"));
}

TEST_P(SiteOptionsTest, CustomerIdLongerThanItsParameterIsRefused) {
    EXPECT_THROW(GetSiteOptionValue(QStringLiteral("Email.DisplayColor"), QStringLiteral("ABCDEFGHIJKLMNOPQ"), 0),
                 data::DbError);
}

TESSARY_ENGINES(SiteOptionsTest);

}  // namespace
