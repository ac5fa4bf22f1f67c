// The on-time performance report: its figures against an independent computation over
// the same two-year database, the edge cases of its counts and working days, and the
// criteria window and its viewers as a user meets them.

#include "ReportsFixture.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/Performance.h"
#include "reports/orders/PerformanceReport.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <cmath>
#include <map>
#include <set>

using namespace reporttest;
using namespace reports::orders;
using testsupport::prompter;
using testsupport::WindowRef;

namespace {

class PerformanceTest : public ReportsTest {
protected:
    // Two years of orders of three types (and a type nobody selects), with rejected and
    // cancelled orders, weekends and holidays in the calendar.
    void seedTwoYears() {
        addWeekends(QDate(2024, 1, 1), QDate(2025, 12, 31));
        addHoliday(QDate(2024, 12, 25));
        addHoliday(QDate(2025, 7, 4));
        for (const char* t : {"ST", "RP", "EX", "ZZ"}) addOrderType(QString::fromLatin1(t), QStringLiteral("Type %1").arg(t));
        quint32 seed = 12345;
        const auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        const QStringList types{QStringLiteral("ST"), QStringLiteral("RP"), QStringLiteral("EX"), QStringLiteral("ZZ")};
        data::Transaction t(data::MainConnection());
        for (QDate d(2024, 1, 1); d <= QDate(2025, 12, 31); d = d.addDays(1)) {
            for (int k = 0; k < 2; ++k) {
                OrderRow o;
                o.type = types[next(4)];
                o.entered = QDateTime(d, QTime(8 + next(10), next(60)));
                o.due = QDateTime(d.addDays(1 + next(7)), QTime(0, 0));
                o.requested = next(5) ? QDateTime(o.due.date().addDays(next(4) - 1), QTime(0, 0)) : QDateTime();
                if (next(10) < 8) o.shipped = QDateTime(d.addDays(next(10)), QTime(7 + next(12), 0));
                const int s = next(40);
                o.status = s == 0 ? QStringLiteral("REJ") : s == 1 ? QStringLiteral("CANC") : QStringLiteral("OPEN");
                if (next(6) == 0) o.comment = QStringLiteral("A comment that runs well past thirty characters %1").arg(k);
                if (next(7) == 0) o.entered = QDateTime();
                addOrder(o);
            }
        }
        t.commit();
    }
};

// The working days between two dates, walked day by day.
int walkedDays(const QDate& from, const QDate& to, const std::set<QDate>& holidays) {
    const int whole = int(from.daysTo(to));
    int off = 0;
    for (QDate d = from; d <= to; d = d.addDays(1)) off += holidays.count(d) ? 1 : 0;
    return whole - off;
}

struct Order {
    QString type, status, comment;
    int id = 0;
    QDateTime entered, due, requested, shipped;
};

std::vector<Order> allOrders(const CustomerKey& k) {
    const data::Recordset rs = data::MainConnection().select(
        QStringLiteral("SELECT \"OrdTyp\", \"OrdStatus\", \"Tolvcomm\", \"OrderId\", \"OrdDte\", \"DueDte\", \"ReqDueDte\", "
                       "\"ActualDte\" FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?"),
        {k.customerId, k.division, k.department});
    std::vector<Order> out;
    for (int r = 0; r < rs.count(); ++r)
        out.push_back({rs.valueAt(r, 0).toString(), rs.valueAt(r, 1).toString(), rs.valueAt(r, 2).toString(),
                       rs.valueAt(r, 3).toInt(), rs.valueAt(r, 4).toDateTime(), rs.valueAt(r, 5).toDateTime(),
                       rs.valueAt(r, 6).toDateTime(), rs.valueAt(r, 7).toDateTime()});
    return out;
}

std::set<QDate> holidays() {
    const data::Recordset rs = data::MainConnection().select(QStringLiteral("SELECT \"dDate\" FROM \"Calendar\""));
    std::set<QDate> out;
    for (int r = 0; r < rs.count(); ++r) out.insert(rs.valueAt(r, 0).toDate());
    return out;
}

QString row(const report::DataTable& t, int r) {
    QStringList cells;
    for (const QVariant& v : t.rows[size_t(r)])
        cells << (v.isNull() ? QStringLiteral("<null>")
                  : v.userType() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                         : v.toString());
    return cells.join(QLatin1Char('|'));
}

TEST_P(PerformanceTest, FiguresAgreeWithAnIndependentComputation) {
    seedTwoYears();
    const PerformanceCriteria c{key(), {QStringLiteral("RP"), QStringLiteral("ST"), QStringLiteral("EX")}, QDate(2024, 3, 1),
                                QDate(2025, 10, 31)};
    const WorkingDays days = WorkingDays::load();
    const report::DataTable summary = buildOnTimeSummary(c, days);
    const report::DataTable open = BuildOpenLateList(c, days);
    const report::DataTable closed = BuildClosedLateList(c, days);

    const std::vector<Order> orders = allOrders(key());
    const std::set<QDate> hol = holidays();
    const auto live = [](const Order& o) { return o.status != QLatin1String("REJ") && o.status != QLatin1String("CANC"); };
    ASSERT_EQ(summary.rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        int due = 0, shipped = 0, onTime = 0, req = 0, turned = 0, sum = 0;
        for (const Order& o : orders) {
            if (o.type != c.orderTypes[i] || !live(o) || !o.due.isValid()) continue;
            if (o.due.date() < c.start || o.due.date() > c.end) continue;
            ++due;
            if (!o.shipped.isValid()) continue;
            ++shipped;
            onTime += o.shipped.date() <= o.due.date();
            req += o.requested.isValid() && o.shipped.date() <= o.requested.date();
            if (o.entered.isValid()) {
                sum += walkedDays(o.entered.date(), o.shipped.date(), hol);
                ++turned;
            }
        }
        ASSERT_GT(due, 50) << "the fixture gives every type enough orders";
        // The percentage to two places, a half rounded up.
        const auto pct = [](int a, int b) {
            const long long tenThousandths = b ? 1000000LL * a / b : 0;  // exact enough to decide the half
            const long long h = (tenThousandths + 50) / 100;
            return QString::asprintf("%lld.%02lld%%", h / 100, h % 100);
        };
        const int trn = turned ? int(std::nearbyint(double(sum) / turned)) : 0;  // ties to even
        const QString expected = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                     .arg(c.orderTypes[i]).arg(shipped).arg(onTime).arg(pct(onTime, due)).arg(req)
                                     .arg(pct(req, due)).arg(trn).arg(due);
        EXPECT_EQ(row(summary, i), expected);
    }

    // The open-late list: every live order of a selected type entered up to the end date
    // and not shipped, types in selection order, by entry date.
    std::vector<QString> wantOpen, wantClosed;
    for (const QString& type : c.orderTypes) {
        std::vector<Order> o1, o2;
        for (const Order& o : orders) {
            if (o.type != type || !live(o)) continue;
            if (!o.shipped.isValid() && o.entered.isValid() && o.entered.date() <= c.end) o1.push_back(o);
            if (o.shipped.isValid() && o.due.isValid() && o.due.date() >= c.start && o.due.date() <= c.end &&
                o.shipped.date() > o.due.date())
                o2.push_back(o);
        }
        std::sort(o1.begin(), o1.end(), [](const Order& a, const Order& b) {
            return a.entered != b.entered ? a.entered < b.entered : a.id < b.id;
        });
        std::sort(o2.begin(), o2.end(), [](const Order& a, const Order& b) { return a.due != b.due ? a.due < b.due : a.id < b.id; });
        for (const Order& o : o1)
            wantOpen.push_back(QStringLiteral("%1|%2|%3").arg(type).arg(o.id).arg(walkedDays(o.due.date(), c.end, hol)));
        for (const Order& o : o2)
            wantClosed.push_back(QStringLiteral("%1|%2|%3|%4|%5")
                                     .arg(type).arg(o.id).arg(o.shipped.date().toString(QStringLiteral("MM/dd/yyyy")))
                                     .arg(walkedDays(o.due.date(), o.shipped.date(), hol)).arg(o.comment.left(30)));
    }
    std::vector<QString> gotOpen, gotClosed;
    for (const auto& r : open.rows) {
        EXPECT_EQ(r[3].toString(), QStringLiteral("OPEN"));
        gotOpen.push_back(QStringLiteral("%1|%2|%3").arg(r[0].toString()).arg(r[1].toInt()).arg(r[6].toInt()));
    }
    for (const auto& r : closed.rows)
        gotClosed.push_back(QStringLiteral("%1|%2|%3|%4|%5").arg(r[0].toString()).arg(r[1].toInt()).arg(r[3].toString())
                                .arg(r[6].toInt()).arg(r[7].toString()));
    EXPECT_GT(wantOpen.size(), 20u);
    EXPECT_GT(wantClosed.size(), 100u);
    EXPECT_EQ(gotOpen, wantOpen);
    EXPECT_EQ(gotClosed, wantClosed);
}

TEST_P(PerformanceTest, CountsAndWorkingDaysAtTheirEdges) {
    addWeekends(QDate(2025, 1, 1), QDate(2025, 3, 31));
    // 2025-01-10 is a Friday; the 13th a Monday, the 14th a Tuesday.
    const QDate fri(2025, 1, 10);
    const WorkingDays days = WorkingDays::load();
    EXPECT_EQ(days.elapsed(fri, fri.addDays(3)), 1) << "Friday to Monday";
    EXPECT_EQ(days.elapsed(fri, fri.addDays(4)), 2) << "Friday to Tuesday";
    EXPECT_EQ(days.elapsed(fri, fri), 0);
    EXPECT_EQ(days.elapsed(QDate(2025, 1, 11), QDate(2025, 1, 11)), -1) << "a non-working day counts against itself";
    EXPECT_EQ(days.elapsed(fri.addDays(3), fri), -3) << "no calendar date counts backwards";

    // Two of three due orders on time: 66.67%; shipped after due but by the requested date.
    const QDateTime due = at(2025, 2, 5);
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 5, 16)});
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due.addDays(2), at(2025, 2, 6, 10)});
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 4, 10)});
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 4), QStringLiteral("REJ")});
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, {}, QStringLiteral("CANC")});
    // Turnarounds 7 and 8 average 7.5: 8; 2 and 3 average 2.5: 2.
    addOrder({QStringLiteral("HA"), at(2025, 2, 3), due, due, at(2025, 2, 12)});   // Mon..Wed next week: 7
    addOrder({QStringLiteral("HA"), at(2025, 2, 3), due, due, at(2025, 2, 13)});   // 8
    addOrder({QStringLiteral("HB"), at(2025, 2, 3), due, due, at(2025, 2, 5)});    // 2
    addOrder({QStringLiteral("HB"), at(2025, 2, 3), due, due, at(2025, 2, 6)});    // 3
    addOrder({QStringLiteral("NS"), at(2025, 2, 3), due, due, {}});                // due, never shipped
    // Late lists: an open order due Friday, end date the next Tuesday; one due on the end
    // date when it is a non-working day; one due after the end date; one without a due date.
    const QString longComment = QStringLiteral("0123456789012345678901234567890123456789");
    const int openFri = addOrder({QStringLiteral("OL"), at(2024, 12, 1), at(2025, 1, 10), {}, {}, QStringLiteral("HOLD"), {}, longComment});
    const int openLater = addOrder({QStringLiteral("OL"), at(2024, 12, 2), at(2025, 1, 17), {}, {}});
    const int openNoDue = addOrder({QStringLiteral("OL"), at(2024, 12, 3), {}, {}, {}});
    addOrder({QStringLiteral("OL"), at(2025, 1, 15), at(2025, 1, 20), {}, {}});  // entered after the end date

    const QDate tue(2025, 1, 14);
    const report::DataTable s = buildOnTimeSummary(
        {key(), {QStringLiteral("TT"), QStringLiteral("HA"), QStringLiteral("HB"), QStringLiteral("NS"), QStringLiteral("XX")},
         QDate(2025, 2, 5), QDate(2025, 2, 5)},
        days);
    ASSERT_EQ(s.rows.size(), 5u);
    EXPECT_EQ(row(s, 0), QStringLiteral("TT|3|2|66.67%|3|100.00%|2|3"));
    EXPECT_EQ(s.rows[1][6].toInt(), 8);
    EXPECT_EQ(s.rows[2][6].toInt(), 2);
    EXPECT_EQ(row(s, 3), QStringLiteral("NS|0|0|0.00%|0|0.00%|0|1"));
    EXPECT_EQ(row(s, 4), QStringLiteral("XX|0|0|0.00%|0|0.00%|0|0")) << "a type without orders divides nothing";

    const report::DataTable open = BuildOpenLateList({key(), {QStringLiteral("OL")}, QDate(2025, 1, 1), tue}, days);
    ASSERT_EQ(open.rows.size(), 3u);
    EXPECT_EQ(row(open, 0), QStringLiteral("OL|%1|2024-12-01 00:00|OPEN|HOLD|2025-01-10 00:00|2|012345678901234567890123456789")
                                .arg(openFri));
    EXPECT_EQ(open.rows[1][1].toInt(), openLater);
    EXPECT_EQ(open.rows[1][6].toInt(), -3);
    EXPECT_EQ(row(open, 2), QStringLiteral("OL|%1|2024-12-03 00:00|OPEN|OPEN|<null>|0|<null>").arg(openNoDue));
    const report::DataTable onDue =
        BuildOpenLateList({key(), {QStringLiteral("OL")}, QDate(2025, 1, 1), QDate(2025, 1, 17)}, days);
    EXPECT_EQ(onDue.rows[1][6].toInt(), 0) << "due on the end date, a working day";

    const report::DataTable closed = BuildClosedLateList({key(), {QStringLiteral("TT")}, QDate(2025, 2, 5), QDate(2025, 2, 5)}, days);
    ASSERT_EQ(closed.rows.size(), 1u) << "only the order shipped after its due date, whatever the hour";
    EXPECT_EQ(closed.rows[0][6].toInt(), 1);
    EXPECT_EQ(closed.rows[0][3].toString(), QStringLiteral("02/06/2025"));
}

class PerformanceWindowTest : public PerformanceTest {
protected:
    WindowRef<PerformanceReport> openWindow() {
        window_ = qobject_cast<PerformanceReport*>(ui::WindowRegistry::create(QStringLiteral("PerformanceReport")));
        window_->show();
        window_->activateWindow();
        testsupport::settle();
        return window_;
    }
    WindowRef<PerformanceReport> window_;
};

TEST_P(PerformanceWindowTest, RefusesIncompleteCriteriaWithFocus) {
    addOrderType(QStringLiteral("ST"), QStringLiteral("Standard"));
    openWindow();
    using testsupport::child;
    auto* start = child<controls::DateInput>(window_, QStringLiteral("txtStartDte"));
    EXPECT_EQ(start->value().toDate(), QDate::currentDate());
    struct Case {
        std::function<void()> arrange;
        QString message;
        QString focus;
    };
    auto* combo = child<QComboBox>(window_, QStringLiteral("cboReport"));
    auto* list = child<CodeList>(window_, QStringLiteral("txtOrderType"));
    const Case cases[] = {
        {[&] { start->setValue(QVariant()); }, QStringLiteral("Start Date is Required!"), QStringLiteral("txtStartDte")},
        {[&] {
             start->setValue(QDate(2025, 1, 1));
             child<controls::DateInput>(window_, QStringLiteral("txtEndDte"))->setValue(QVariant());
         },
         QStringLiteral("End Date is Required!"), QStringLiteral("txtEndDte")},
        {[&] { child<controls::DateInput>(window_, QStringLiteral("txtEndDte"))->setValue(QDate(2025, 1, 31)); },
         QStringLiteral("Please Select A Report to Run!"), QStringLiteral("cboReport")},
        {[&] {
             combo->setCurrentText(QStringLiteral("All"));
             list->setCurrentItem(list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
         },
         QStringLiteral("You MUST select at least 1 order type!"), QStringLiteral("txtOrderType")},
    };
    for (const Case& c : cases) {
        c.arrange();
        prompter().reset();
        testsupport::click(window_, QStringLiteral("cmdShowReport"));
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_, c.focus)) << c.message.toStdString();
        EXPECT_TRUE(window_->isVisible());
    }
}

TEST_P(PerformanceWindowTest, AllShowsTheThreeViewersInTurnWithTheirFigures) {
    addWeekends(QDate(2025, 1, 1), QDate(2025, 3, 31));
    addOrderType(QStringLiteral("TT"), QStringLiteral("Trade"));
    addOrderType(QStringLiteral("AA"), QStringLiteral("Another"));
    const QDateTime due = at(2025, 2, 5);
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 5, 16)});
    const int late = addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 7, 10), QStringLiteral("SHIP"), {},
                               QStringLiteral("Waited for stock")});
    addOrder({QStringLiteral("TT"), at(2025, 2, 3, 9), due, due, at(2025, 2, 4, 10)});
    const int open = addOrder({QStringLiteral("TT"), at(2025, 2, 4, 9), at(2025, 2, 12), {}, {}, QStringLiteral("PROD")});

    QStringList shown;
    QMap<QString, QString> text;
    for (const char* name : {"PerformanceReportView3", "PerformanceReportView", "PerformanceReportView2"}) {
        ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
            auto* v = qobject_cast<PerformanceViewer*>(d);
            shown << d->objectName() + QLatin1Char(':') + d->windowTitle();
            const QString pdf = QDir(folder()).filePath(d->objectName() + QStringLiteral(".pdf"));
            v->currentReport().exportPdf(pdf);
            text[d->objectName()] = testsupport::pdfText(pdf);
            EXPECT_TRUE(v->viewer()->pageCount() >= 1);
            d->reject();
        });
    }
    openWindow();
    using testsupport::child;
    child<controls::DateInput>(window_, QStringLiteral("txtStartDte"))->setValue(QDate(2025, 2, 1));
    child<controls::DateInput>(window_, QStringLiteral("txtEndDte"))->setValue(QDate(2025, 2, 11));
    child<QComboBox>(window_, QStringLiteral("cboReport"))->setCurrentText(QStringLiteral("All"));
    auto* list = child<CodeList>(window_, QStringLiteral("txtOrderType"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Another")) << "listed by description";
    list->selectCode(QStringLiteral("TT"));
    testsupport::click(window_, QStringLiteral("cmdShowReport"));

    EXPECT_EQ(shown, (QStringList{QStringLiteral("PerformanceReportView3:On-Time Performance"),
                                  QStringLiteral("PerformanceReportView:Open Late Orders"),
                                  QStringLiteral("PerformanceReportView2:Closed Late Orders")}));
    const QString summary = text.value(QStringLiteral("PerformanceReportView3"));
    for (const char* s : {"Acme Learning", "02/01/2025", "02/11/2025", "66.67%", "TT"})
        EXPECT_TRUE(summary.contains(QString::fromLatin1(s))) << s << "\n" << summary.toStdString();
    const QString openText = text.value(QStringLiteral("PerformanceReportView"));
    EXPECT_TRUE(openText.contains(QString::number(open))) << openText.toStdString();
    EXPECT_TRUE(openText.contains(QStringLiteral("OPEN")));
    EXPECT_TRUE(openText.contains(QStringLiteral("Acme Learning")));
    const QString closedText = text.value(QStringLiteral("PerformanceReportView2"));
    EXPECT_TRUE(closedText.contains(QString::number(late)));
    EXPECT_TRUE(closedText.contains(QStringLiteral("Waited for stock")));
    EXPECT_TRUE(closedText.contains(QStringLiteral("02/07/2025")));
    EXPECT_FALSE(window_ && window_->isVisible()) << "the criteria window closes after its viewers";
    EXPECT_EQ(performanceResults().PerfOnTimeRs.rows.size(), 1u);
}

TEST_P(PerformanceWindowTest, EachChoiceOpensItsViewerOnly) {
    addOrderType(QStringLiteral("TT"), QStringLiteral("Trade"));
    const struct {
        const char* choice;
        const char* viewer;
    } cases[] = {{"On Time", "PerformanceReportView3"}, {"Open Late", "PerformanceReportView"}, {"Closed Late", "PerformanceReportView2"}};
    for (const auto& c : cases) {
        QStringList shown;
        ui::ModalRunner::clearDrivers();
        for (const char* name : {"PerformanceReportView3", "PerformanceReportView", "PerformanceReportView2"})
            ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
                shown << d->objectName();
                // The viewer's print button asks for the printer first.
                prompter().answerOk();
                bool useDefault = true;
                emit qobject_cast<PerformanceViewer*>(d)->viewer()->printButtonClicked(&useDefault);
                d->reject();
            });
        openWindow();
        testsupport::child<QComboBox>(window_, QStringLiteral("cboReport"))->setCurrentText(QString::fromLatin1(c.choice));
        testsupport::child<CodeList>(window_, QStringLiteral("txtOrderType"))->selectCode(QStringLiteral("TT"));
        const int jobs = int(spooler().jobs.size());
        testsupport::click(window_, QStringLiteral("cmdShowReport"));
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.viewer)}) << c.choice;
        EXPECT_EQ(spooler().jobs.size(), jobs + 1) << "the viewer printed through the print dialog";
    }
}

TESSARY_ENGINES(PerformanceTest);
TESSARY_ENGINES(PerformanceWindowTest);

}  // namespace
