// Deleting a modality code takes its responsible contacts with it in one transaction.

#include "OrderFixture.h"

#include "codes/order/ModalityRules.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"

using namespace ordertest;

namespace {

class ModalityRulesTest : public OrderCodesTest {
protected:
    void SetUp() override {
        OrderCodesTest::SetUp();
        for (const CustomerKey& key : {kCustomer, kOther}) {
            for (const char* code : {"MA", "MB"})
                insertFor(key, QStringLiteral("Modality Codes"),
                          {{QStringLiteral("Modality"), QString::fromLatin1(code)},
                           {QStringLiteral("Description"), QStringLiteral("Code")}});
            for (const char* name : {"Ann", "Bob"})
                insertFor(key, QStringLiteral("Modality Responsibility"),
                          {{QStringLiteral("Modality"), QStringLiteral("MA")},
                           {QStringLiteral("Name"), QString::fromLatin1(name)},
                           {QStringLiteral("Email"), QStringLiteral("x@example.com")}});
        }
        insertFor(kCustomer, QStringLiteral("Modality Responsibility"),
                  {{QStringLiteral("Modality"), QStringLiteral("MB")}, {QStringLiteral("Name"), QStringLiteral("Cy")}});
        codes = data::OpenRecordset(QStringLiteral("SELECT * FROM \"Modality Codes\" WHERE \"CustomerId\" = ? ORDER BY \"Modality\""),
                                    QString(), {kCustomer.customerId});
        codes.moveFirst();  // MA
    }

    int contacts(const CustomerKey& key, const char* code) {
        return countRows(QStringLiteral("Modality Responsibility"), QStringLiteral("\"CustomerId\" = ? AND \"Modality\" = ?"),
                         {key.customerId, QString::fromLatin1(code)});
    }
    int codeRows(const CustomerKey& key) {
        return countRows(QStringLiteral("Modality Codes"), QStringLiteral("\"CustomerId\" = ?"), {key.customerId});
    }

    data::Recordset codes;
};

}  // namespace

TEST_P(ModalityRulesTest, DeletingACodeRemovesItsContactsOnly) {
    codes::order::DeleteModalityCode(codes);
    EXPECT_EQ(codeRows(kCustomer), 1);
    EXPECT_EQ(contacts(kCustomer, "MA"), 0);
    EXPECT_EQ(contacts(kCustomer, "MB"), 1);   // another code's contact stays
    EXPECT_EQ(contacts(kOther, "MA"), 2);      // the same code of another customer keeps its contacts
    EXPECT_EQ(codeRows(kOther), 2);
    EXPECT_EQ(codes.count(), 1);
}

TEST_P(ModalityRulesTest, AFailedContactDeleteLeavesCodeAndContacts) {
    refuseDeletes(data::MainConnection(), QStringLiteral("Modality Responsibility"));
    EXPECT_THROW(codes::order::DeleteModalityCode(codes), data::DbError);
    EXPECT_EQ(codeRows(kCustomer), 2);
    EXPECT_EQ(contacts(kCustomer, "MA"), 2);
    EXPECT_EQ(codes.count(), 2);
    EXPECT_FALSE(data::MainConnection().inTransaction());
}

TEST_P(ModalityRulesTest, AFailedCodeDeleteBringsTheContactsBack) {
    refuseDeletes(data::MainConnection(), QStringLiteral("Modality Codes"));
    EXPECT_THROW(codes::order::DeleteModalityCode(codes), data::DbError);
    EXPECT_EQ(codeRows(kCustomer), 2);
    EXPECT_EQ(contacts(kCustomer, "MA"), 2);
    EXPECT_EQ(codes.count(), 2);
    EXPECT_EQ(codes.value(QStringLiteral("Modality")).toString(), QStringLiteral("MA"));
}

TESSARY_ENGINES(ModalityRulesTest);
