// The outside vendors of the line editor's Print and Finish lists: proc_SelectVendId gives
// the vendors whose out-source flag matches the parameter, by name (letter case ignored,
// vendors without a name last).

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class VendorListTest : public testsupport::DbTest {};

QStringList vendorRows(int outSource) {
    Recordset rows = CallProcedure(QStringLiteral("proc_SelectVendId"),
                                   {{QStringLiteral("pOutSource"), QVariant::fromValue<qint16>(outSource)}})
                         .rows;
    QStringList out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        out << rows.value(QStringLiteral("VendId")).toString() + QLatin1Char('=') +
                   (rows.value(QStringLiteral("VendName")).isNull() ? QStringLiteral("Null")
                                                                     : rows.value(QStringLiteral("VendName")).toString());
    return out;
}

TEST_P(VendorListTest, OutSourceVendorsByName) {
    Connection& c = MainConnection();
    const struct {
        const char* id;
        QVariant name;
        int outSource;
    } vendors[] = {
        {"MILL", QStringLiteral("Paper Mill"), 1},
        {"BIND", QStringLiteral("Bindery"), 1},
        {"APEX", QStringLiteral("apex Print"), 1},
        {"NONAME", QVariant(QMetaType::fromType<QString>()), 1},
        {"INHOUSE", QStringLiteral("Basement Press"), 0},
    };
    for (const auto& v : vendors)
        c.insert(QStringLiteral("Vendor Identification"), {{QStringLiteral("VendId"), QString::fromLatin1(v.id)},
                                                           {QStringLiteral("VendName"), v.name},
                                                           {QStringLiteral("OutSource"), v.outSource}});
    const QStringList outside{QStringLiteral("APEX=apex Print"), QStringLiteral("BIND=Bindery"),
                              QStringLiteral("MILL=Paper Mill"), QStringLiteral("NONAME=Null")};
    EXPECT_EQ(vendorRows(1), outside);
    EXPECT_EQ(vendorRows(-1), outside) << "any non-zero flag means yes";
    EXPECT_EQ(vendorRows(0), QStringList{QStringLiteral("INHOUSE=Basement Press")});
}

TESSARY_ENGINES(VendorListTest);

}  // namespace
