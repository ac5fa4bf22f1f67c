// The order origin report and the distance-learning report: their checks as a user meets
// them, the counts against a plain GROUP BY, the text export for e-mail (55-line pages in
// the user's own folder, a file held open, the right it needs), and their printed pages.

#include "ReportsFixture.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/DistLrnReport.h"
#include "reports/orders/OrderOrigReport.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <sys/file.h>

using namespace reporttest;
using namespace reports::orders;
using testsupport::child;
using testsupport::click;
using testsupport::prompter;
using testsupport::typeInto;
using testsupport::WindowRef;

namespace {

class OrderOriginTest : public ReportsTest {
protected:
    void seed() {
        addOrderType(QStringLiteral("ST"), QStringLiteral("Standard"));
        addOrderType(QStringLiteral("EX"), QStringLiteral("Express"));
        const char* codes[] = {"E", "P", "P", "I", "", "M", "E", "P"};
        int i = 0;
        for (const char* c : codes) {
            OrderRow o{QStringLiteral("ST"), at(2025, 4, 1 + (i % 3), i % 2 ? 23 : 0, i % 2 ? 59 : 0), {}, {}, {}};
            o.originator = QString::fromLatin1(c);
            addOrder(o);
            ++i;
        }
        addOrder({QStringLiteral("ST"), at(2025, 4, 4), {}, {}, {}, QStringLiteral("OPEN"), QStringLiteral("E")});  // after the end
        addOrder({QStringLiteral("ST"), at(2025, 3, 31, 23, 59), {}, {}, {}, QStringLiteral("OPEN"), QStringLiteral("E")});
        addOrder({QStringLiteral("EX"), at(2025, 4, 2), {}, {}, {}, QStringLiteral("OPEN"), QStringLiteral("X")});
    }
    WindowRef<OrderOrigReport> openWindow() {
        window_ = qobject_cast<OrderOrigReport*>(ui::WindowRegistry::create(QStringLiteral("OrderOrigReport")));
        window_->show();
        window_->activateWindow();
        testsupport::settle();
        return window_;
    }
    void criteria(const QVariant& start, const QVariant& end, const char* type) {
        child<controls::DateInput>(window_, QStringLiteral("txtSdte"))->setValue(start);
        child<controls::DateInput>(window_, QStringLiteral("txtEdte"))->setValue(end);
        if (type) child<CodeList>(window_, QStringLiteral("lstOrderTypes"))->selectCode(QString::fromLatin1(type));
    }
    WindowRef<OrderOrigReport> window_;
};

TEST_P(OrderOriginTest, CountsAgreeWithAPlainGroupBy) {
    seed();
    for (const auto& [start, end] : {std::pair{QDate(2025, 4, 1), QDate(2025, 4, 3)}, std::pair{QDate(2025, 4, 2), QDate(2025, 4, 2)}}) {
        const report::DataTable t = originCounts(key(), QStringLiteral("ST"), start, end);
        const data::Recordset plain = data::MainConnection().select(
            QStringLiteral("SELECT COALESCE(\"Originator\", ''), COUNT(*) FROM \"Order Header\" WHERE \"CustomerId\" = ? AND "
                           "\"Division\" = ? AND \"Department\" = ? AND \"OrdTyp\" = ? AND \"OrdDte\" >= ? AND \"OrdDte\" < ? "
                           "GROUP BY COALESCE(\"Originator\", '') ORDER BY 1"),
            {key().customerId, key().division, key().department, QStringLiteral("ST"), QDateTime(start, QTime(0, 0)),
             QDateTime(end.addDays(1), QTime(0, 0))});
        QStringList want, got;
        for (int r = 0; r < plain.count(); ++r) want << plain.valueAt(r, 0).toString() + QLatin1Char('=') + plain.valueAt(r, 1).toString();
        for (const auto& row : t.rows) got << row[0].toString() + QLatin1Char('=') + row[1].toString();
        EXPECT_EQ(got, want);
        EXPECT_FALSE(got.isEmpty()) << "equal dates count that whole day";
    }
    EXPECT_EQ(originCounts(key(), QStringLiteral("ST"), QDate(2025, 4, 1), QDate(2025, 4, 3)).rows.size(), 5u);
}

TEST_P(OrderOriginTest, RefusesIncompleteCriteriaWithFocus) {
    seed();
    openWindow();
    auto* start = child<controls::DateInput>(window_, QStringLiteral("txtSdte"));
    struct Case {
        std::function<void()> arrange;
        QString message;
        QString focus;
    };
    const Case cases[] = {
        {[&] { criteria(QVariant(), QDate(2025, 4, 3), nullptr); }, QStringLiteral("A Start Date is Required!"), QStringLiteral("txtSdte")},
        {[&] { criteria(QDate(2025, 4, 1), QVariant(), nullptr); }, QStringLiteral("An End Date is Required!"), QStringLiteral("txtEdte")},
        {[&] { criteria(QDate(2025, 4, 1), QDate(2025, 4, 3), nullptr); }, QStringLiteral("You must select ONE Order Type!"),
         QStringLiteral("lstOrderTypes")},
        {[&] {
             criteria(QDate(2025, 4, 1), QDate(2025, 4, 3), "ST");
             typeInto(window_, QStringLiteral("txtSdte"), QStringLiteral("13/45/2025"));
         },
         QStringLiteral("Start Date is NOT valid!"), QStringLiteral("txtSdte")},
        {[&] {
             start->setValue(QDate(2025, 4, 1));
             typeInto(window_, QStringLiteral("txtEdte"), QStringLiteral("02/30/2025"));
         },
         QStringLiteral("End Date is NOT valid!"), QStringLiteral("txtEdte")},
        {[&] { criteria(QDate(2025, 4, 4), QDate(2025, 4, 3), nullptr); }, QStringLiteral("Start Date must be less than or equal to end date."),
         QStringLiteral("txtEdte")},
    };
    for (const Case& c : cases) {
        c.arrange();
        prompter().reset();
        click(window_, QStringLiteral("cmdOK"));
        EXPECT_EQ(prompter().messages(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window_, c.focus)) << c.message.toStdString();
        EXPECT_TRUE(child<QWidget>(window_, QStringLiteral("cmdOK"))->isEnabled());
        EXPECT_TRUE(child<QWidget>(window_, QStringLiteral("cmdCancel"))->isEnabled());
    }
}

TEST_P(OrderOriginTest, PrintsAndShowsItsParametersAndCounts) {
    seed();
    openWindow();
    criteria(QDate(2025, 4, 1), QDate(2025, 4, 3), "ST");
    click(window_, QStringLiteral("optPrinter"));
    prompter().answerOk();
    click(window_, QStringLiteral("cmdOK"));
    ASSERT_EQ(spooler().jobs.size(), 1) << prompter().lastMessage().toStdString();
    const QString text = spooler().jobs[0].text();
    for (const char* s : {"ACME / EAST / SALES", "Standard", "04/01/2025", "04/03/2025"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bP\\s+3\\b"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total orders\\s+8\\b"))));
    EXPECT_TRUE(!window_ || !window_->isVisible());

    openWindow();
    criteria(QDate(2025, 4, 2), QDate(2025, 4, 2), "ST");
    click(window_, QStringLiteral("cmdOK"));
    EXPECT_TRUE(child<report::ReportViewer>(window_, QStringLiteral("CRViewer1"))->isVisible());
    EXPECT_FALSE(child<QWidget>(window_, QStringLiteral("fraOrderType"))->isVisible());
    bool useDefault = true;
    emit child<report::ReportViewer>(window_, QStringLiteral("CRViewer1"))->printButtonClicked(&useDefault);
    ASSERT_EQ(spooler().jobs.size(), 2) << "the viewer prints without a dialog";
    EXPECT_TRUE(spooler().jobs[1].text().contains(QStringLiteral("04/02/2025 to 04/02/2025")));
}

TEST_P(OrderOriginTest, TextExportNeedsTheRightAndWaitsForAFileHeldOpen) {
    seed();
    signIn(false);
    openWindow();
    criteria(QDate(2025, 4, 1), QDate(2025, 4, 3), "ST");
    click(window_, QStringLiteral("optEmail"));
    click(window_, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("You do NOT have E-Mailing rights!")});
    EXPECT_EQ(prompter().shown().last().icon, ui::MessageIcon::Warning);
    const QString path = orderOriginExportPath();
    EXPECT_TRUE(path.startsWith(QDir(folder()).filePath(QStringLiteral("user")))) << path.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(child<QWidget>(window_, QStringLiteral("cmdOK"))->isEnabled());
    delete window_.data();

    signIn(true);
    // An old export, read-only and held open by another program.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.write("old");
    held.flush();
    held.setPermissions(QFileDevice::ReadOwner);
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    openWindow();
    criteria(QDate(2025, 4, 1), QDate(2025, 4, 3), "ST");
    click(window_, QStringLiteral("optEmail"));
    prompter().reset();
    prompter().answerCancel();
    click(window_, QStringLiteral("cmdOK"));
    EXPECT_EQ(prompter().questions().value(0),
              QStringLiteral("The file is already open in another application!\nPlease close and release the file before selecting 'OK'!"));
    EXPECT_TRUE(window_ && window_->isVisible());
    held.close();
    prompter().reset();
    click(window_, QStringLiteral("cmdOK"));
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(!window_ || !window_->isVisible()) << "a completed export closes the window";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList pages = text.split(QLatin1Char('\f'));
    for (const QString& page : pages) EXPECT_EQ(page.count(QLatin1Char('\n')), 55);
    EXPECT_TRUE(text.contains(QStringLiteral("Orders of type Standard placed from 04/01/2025 to 04/03/2025")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total orders +8"))));
}

class DistLrnTest : public ReportsTest {};

TEST_P(DistLrnTest, AsksForBothDatesAndPreviewsTheCustomersOrders) {
    const int inside = addOrder({QStringLiteral("DL"), at(2004, 1, 2, 15), {}, {}, {}});
    const int lastDay = addOrder({QStringLiteral("DL"), at(2004, 3, 5, 23, 30), {}, {}, {}});
    const int outside = addOrder({QStringLiteral("DL"), at(2004, 3, 6), {}, {}, {}});
    // Orders of other types in the period are not distance-learning orders.
    addOrder({QStringLiteral("ST"), at(2004, 2, 1), {}, {}, {}});
    addOrder({QString(), at(2004, 2, 2), {}, {}, {}});
    auto* dialog = new DistLrnReport;
    dialog->show();
    dialog->activateWindow();
    testsupport::settle();
    click(dialog, QStringLiteral("cmdOk"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("A Start Date Is Required!")});
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(dialog, QStringLiteral("txtStartDate")));
    child<controls::DateInput>(dialog, QStringLiteral("txtStartDate"))->setValue(QDate(2004, 1, 2));
    prompter().reset();
    click(dialog, QStringLiteral("cmdOk"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("An End Date Is Required!")});
    child<controls::DateInput>(dialog, QStringLiteral("txtEndDate"))->setValue(QDate(2004, 3, 5));

    QString text;
    QVariantList params;
    ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Print Preview"));
        const report::Report& r = qobject_cast<report::ReportPreview*>(d)->viewer()->report();
        params = r.parameterValues();
        const QString pdf = QDir(folder()).filePath(QStringLiteral("distlrn.pdf"));
        r.exportPdf(pdf);
        text = testsupport::pdfText(pdf);
        d->reject();
    });
    prompter().reset();
    click(dialog, QStringLiteral("cmdOk"));
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(params, (QVariantList{QStringLiteral("ACME   "), QStringLiteral("EAST      "), QStringLiteral("SALES     "),
                                    QDate(2004, 1, 2), QDate(2004, 3, 5)}));
    EXPECT_TRUE(text.contains(QString::number(inside)) && text.contains(QString::number(lastDay))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(" %1 ").arg(outside)));
    for (const char* day : {"02/01/2004", "02/02/2004"}) EXPECT_FALSE(text.contains(QLatin1String(day))) << day;
    EXPECT_TRUE(text.contains(QStringLiteral("2 orders"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/02/2004 to 03/05/2004")));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open for another run";
    delete dialog;
}

TESSARY_ENGINES(OrderOriginTest);
TESSARY_ENGINES(DistLrnTest);

}  // namespace
