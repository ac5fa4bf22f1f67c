// The component picker's list (proc_SelectComponentForBOM): only the customer's components,
// every filter the picker passes (id, reference and type from their start, the description
// anywhere, typed wildcards taken literally, blanks ignored) and each sort order, missing
// values first and the component id last.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/OrderFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class ComponentPickerTest : public testsupport::OrderTest {
protected:
    void addComponent(const CustomerKey& key, const char* id, const char* description, const char* type, const char* reference) {
        auto text = [](const char* v) { return v ? QVariant(QString::fromLatin1(v)) : QVariant(); };
        MainConnection().insert(QStringLiteral("Component Definition"),
                                {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                 {QStringLiteral("Department"), key.department},
                                 {QStringLiteral("ComponentId"), QString::fromLatin1(id)},
                                 {QStringLiteral("Description"), text(description)}, {QStringLiteral("CompType"), text(type)},
                                 {QStringLiteral("ReferenceId"), text(reference)}});
    }

    QStringList pick(const QString& id, const QString& description, const QString& type, const QString& reference, int sort) {
        Recordset rows = CallProcedure(QStringLiteral("proc_SelectComponentForBOM"),
                                       {{QStringLiteral("pCustomerId"), orderKey().paddedId()},
                                        {QStringLiteral("pDivision"), orderKey().paddedDivision()},
                                        {QStringLiteral("pDepartment"), orderKey().paddedDepartment()},
                                        {QStringLiteral("pComponentId"), id},
                                        {QStringLiteral("pDescription"), description},
                                        {QStringLiteral("pCompType"), type},
                                        {QStringLiteral("pReferenceId"), reference},
                                        {QStringLiteral("pSort"), sort}})
                             .rows;
        QStringList ids;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << rows.value(QStringLiteral("ComponentId")).toString();
        return ids;
    }
};

TEST_P(ComponentPickerTest, HonoursEveryFilterAndSortOrder) {
    addComponent(orderKey(), "C-COVER", "Gloss cover", "Paper/Cover", "R-10");
    addComponent(orderKey(), "C-SHEET", "Plain sheet", "Paper", "R-20");
    addComponent(orderKey(), "C-BOARD", "Board 50% recycled", "Plastic", "XR-1");
    addComponent(orderKey(), "C-RING", "Binder ring", "Binding", "R_30");
    addComponent(orderKey(), "C-BARE", nullptr, nullptr, nullptr);
    addComponent({QStringLiteral("OTHER"), QString(), QString()}, "C-ELSE", "Gloss cover", "Paper", "R-10");
    struct Case {
        const char* what;
        QString id, description, type, reference;
        int sort;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter, by id", {}, {}, {}, {}, 0, {"C-BARE", "C-BOARD", "C-COVER", "C-RING", "C-SHEET"}},
        {"blanks only filter nothing", "  ", " ", "  ", " ", 0, {"C-BARE", "C-BOARD", "C-COVER", "C-RING", "C-SHEET"}},
        {"id from its start, any case", " c-s ", {}, {}, {}, 0, {"C-SHEET"}},
        {"description anywhere", {}, "COVER", {}, {}, 0, {"C-COVER"}},
        {"a typed percent is literal", {}, "50%", {}, {}, 0, {"C-BOARD"}},
        {"type from its start takes the types below", {}, {}, "paper", {}, 0, {"C-COVER", "C-SHEET"}},
        {"a type path", {}, {}, "Paper/", {}, 0, {"C-COVER"}},
        {"a typed wildcard in the type is literal", {}, {}, "%", {}, 0, {}},
        {"reference from its start", {}, {}, {}, "r-1", 0, {"C-COVER"}},
        {"a typed underscore in the reference is literal", {}, {}, {}, "r_", 0, {"C-RING"}},
        {"every filter together", "C-", "cover", "Paper", "R-", 0, {"C-COVER"}},
        {"by description, none first", {}, {}, {}, {}, 1, {"C-BARE", "C-RING", "C-BOARD", "C-COVER", "C-SHEET"}},
        {"by type, none first", {}, {}, {}, {}, 2, {"C-BARE", "C-RING", "C-SHEET", "C-COVER", "C-BOARD"}},
        {"by reference, none first", {}, {}, {}, {}, 3, {"C-BARE", "C-COVER", "C-SHEET", "C-RING", "C-BOARD"}},
        {"an unknown sort is by id", {}, {}, {}, {}, 7, {"C-BARE", "C-BOARD", "C-COVER", "C-RING", "C-SHEET"}},
    };
    for (const Case& k : cases) EXPECT_EQ(pick(k.id, k.description, k.type, k.reference, k.sort), k.expected) << k.what;
}

TEST_P(ComponentPickerTest, TheComponentIdEndsEveryOrder) {
    for (const char* id : {"C-3", "C-1", "C-2"}) addComponent(orderKey(), id, "Same", "Same", "Same");
    for (int sort = 0; sort <= 3; ++sort)
        EXPECT_EQ(pick({}, {}, {}, {}, sort), (QStringList{"C-1", "C-2", "C-3"})) << sort;
}

TESSARY_ENGINES(ComponentPickerTest);

}  // namespace
