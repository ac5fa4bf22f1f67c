// Business days over a calendar with weekends, a holiday and a whole closed month: the
// start day never counts, 0 keeps the start date, negative numbers count back.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

class BusinessDaysTest : public testsupport::DbTest {
protected:
    // Weekends of January to April 2024, Monday January 15 (a holiday) and all of March.
    void SetUp() override {
        DbTest::SetUp();
        Connection& db = MainConnection();
        for (QDate d(2024, 1, 1); d <= QDate(2024, 4, 30); d = d.addDays(1)) {
            if (d.dayOfWeek() >= 6 || d == QDate(2024, 1, 15) || d.month() == 3)
                db.insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), d}});
        }
    }

    static QVariant addBusinessDays(const QVariant& start, const QVariant& days) {
        return CallProcedure(QStringLiteral("proc_AddBusinessDays"),
                             {{QStringLiteral("pStartDate"), start}, {QStringLiteral("@pDays"), days}})
            .out(QStringLiteral("@pEndDate"));
    }
};

TEST_P(BusinessDaysTest, CountsWorkingDaysAfterTheStartDate) {
    struct Case {
        QDate start;
        int days;
        QDate end;
    };
    const Case cases[] = {
        {{2024, 1, 12}, 1, {2024, 1, 16}},   // Friday: over the weekend and the holiday Monday
        {{2024, 1, 10}, 5, {2024, 1, 18}},   // Thu, Fri, Tue, Wed, Thu
        {{2024, 1, 13}, 1, {2024, 1, 16}},   // from a Saturday: the first working day after it
        {{2024, 1, 12}, 0, {2024, 1, 12}},   // 0: the start date itself
        {{2024, 1, 13}, 0, {2024, 1, 13}},   // 0 on a non-working day: unchanged too
        {{2024, 1, 16}, -1, {2024, 1, 12}},  // back over the holiday and the weekend
        {{2024, 1, 14}, -1, {2024, 1, 12}},  // from a Sunday back
        {{2024, 1, 17}, -3, {2024, 1, 11}},  // Tue, Fri, Thu
        {{2024, 2, 29}, 1, {2024, 4, 1}},    // across a closed month, longer than one read
        {{2024, 4, 1}, -1, {2024, 2, 29}},
        {{2024, 2, 29}, 2, {2024, 4, 2}},
        {{2024, 12, 30}, 3, {2025, 1, 2}},   // beyond the rows: every day works
    };
    for (const Case& c : cases) {
        const QVariant end = addBusinessDays(c.start, c.days);
        EXPECT_EQ(end.typeId(), QMetaType::QDate);
        EXPECT_EQ(end.toDate(), c.end) << c.start.toString(Qt::ISODate).toStdString() << " + " << c.days;
    }
}

TEST_P(BusinessDaysTest, TimeOfDayDroppedAndNullGivesNull) {
    EXPECT_EQ(addBusinessDays(QDateTime(QDate(2024, 1, 12), QTime(17, 45)), 1).toDate(), QDate(2024, 1, 16));
    EXPECT_TRUE(addBusinessDays(QVariant(QMetaType::fromType<QDate>()), 5).isNull());
    EXPECT_TRUE(addBusinessDays(QDate(2024, 1, 12), QVariant()).isNull());
    // By position, as an EXEC text passes them.
    EXPECT_EQ(CallProcedurePositional(QStringLiteral("proc_AddBusinessDays"), {QDate(2024, 1, 12), 5})
                  .out(QStringLiteral("@pEndDate"))
                  .toDate(),
              QDate(2024, 1, 22));
}

TEST_P(BusinessDaysTest, RunsOutOfDatesWithAnError) {
    EXPECT_THROW(addBusinessDays(QDate(9999, 12, 30), 5), DbError);
    EXPECT_THROW(addBusinessDays(QDate(2024, 1, 12), std::numeric_limits<int>::min()), DbError);
}

TESSARY_ENGINES(BusinessDaysTest);

}  // namespace
