// A newcomer's first start with the demo data: each order, performance and inventory
// report window, opened by name over that database with criteria that cover the last
// year, shows a report whose figures are not all zero (read from its PDF).

#include "FirstStart.h"

#include "platform/controls/BoundInputs.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "support/Drive.h"
#include "support/Readers.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

using testsupport::prompter;

// True when the text holds a figure other than zero once dates, times and page numbers
// are taken out.
bool demoHasFigures(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\d{1,2}/\\d{1,2}/\\d{2,4}")));
    text.remove(QRegularExpression(QStringLiteral("\\d{1,2}:\\d{2}(:\\d{2})?")));
    text.remove(QRegularExpression(QStringLiteral("Page \\d+( of \\d+)?"), QRegularExpression::CaseInsensitiveOption));
    return text.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9-])[0-9,]*[1-9][0-9,]*(\\.\\d+)?%?($|[^A-Za-z0-9-])")));
}

// Fills a report window's criteria for the last year: every code of every list picked,
// start dates a year back and end dates today, and the display chosen where offered.
void demoFillCriteria(QWidget* w, const QString& product) {
    const QDate today = QDate::currentDate();
    for (reports::orders::CodeList* list : w->findChildren<reports::orders::CodeList*>())
        for (int i = 0; i < list->topLevelItemCount(); ++i) list->selectCode(list->codeAt(i));
    for (controls::DateInput* d : w->findChildren<controls::DateInput*>()) {
        const QString name = d->objectName();
        if (name.contains(QLatin1String("End")) || name.contains(QLatin1String("Edte")) || name.contains(QLatin1String("CutOff")))
            d->setValue(today);
        else d->setValue(today.addYears(-1));
    }
    if (auto* pub = w->findChild<QLineEdit*>(QStringLiteral("txtPubId"))) pub->setText(product);
    if (auto* choice = w->findChild<QComboBox*>(QStringLiteral("cboReport"))) choice->setCurrentText(QStringLiteral("All"));
    if (auto* ownership = w->findChild<QComboBox*>(QStringLiteral("cboOwnership"))) ownership->setCurrentText(QStringLiteral("All"));
    if (auto* display = w->findChild<QRadioButton*>(QStringLiteral("optDisplay"))) display->click();
}

QAbstractButton* demoRunButton(QWidget* w) {
    for (const char* name : {"cmdPrint", "cmdOK", "cmdOk", "cmdShowReport"})
        if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name))) return b;
    return nullptr;
}

// Opens the report window `name`, runs it on the demo as a clerk would (`product` where it asks
// for one) and hands it, while still open, to `shown`.
void demoRunReportWindow(const char* name, const std::function<void(QWidget*)>& shown, const QString& product = QStringLiteral("STK-500")) {
    QPointer<QWidget> w = ui::WindowRegistry::create(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr);
    w->show();
    testsupport::settle();
    if (QAbstractButton* run = demoRunButton(w)) {
        demoFillCriteria(w, product);
        run->click();
        testsupport::settle();
    }
    shown(w.data());
    delete w.data();
}

TEST(DemoReports, EveryReportWindowOpensOnFiguresThatAreNotAllZero) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;

    // The reports whose windows show them in dialogs of their own.
    QStringList dialogTexts;
    for (const char* name : {"ReportPreview", "PerformanceReportView", "PerformanceReportView2", "PerformanceReportView3"})
        ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
            dialogTexts << testsupport::viewerPdfTexts(d, out.path());
            d->reject();
        });

    const char* const windows[] = {
        "PerformanceReport", "OrderStatusReport", "OpenOrderReport", "OpenPrintOrderReport", "frmOrderVolume",
        "OrderOrigReport",   "DistLrnReport",     "ShipmentSummary", "InventoryReport",      "StockroomReport",
        "PhysicalReport",    "ReorderReport",     "ObsoleteReport",  "ProductPricesReport",  "ProductValuationReport",
        "ProductValuationSummaryRpt", "DetailedInventoryUsage", "frmCycleCountReport", "AgedInventoryReport"};
    for (const char* name : windows) {
        SCOPED_TRACE(name);
        prompter().reset();
        dialogTexts.clear();
        demoRunReportWindow(name, [&](QWidget* w) {
            QStringList texts = dialogTexts;
            if (w) texts << testsupport::viewerPdfTexts(w, out.path());
            ASSERT_FALSE(texts.isEmpty())
                << "no report shown; messages: " << prompter().messages().join(QLatin1Char('|')).toStdString();
            for (const QString& text : texts) EXPECT_TRUE(demoHasFigures(text)) << text.toStdString();
        });
    }
    ui::ModalRunner::clearDrivers();
}

}  // namespace

// --- every document whole ----------------------------------------------------------------

namespace {

// A free text as long as its column holds, opened by a tag no other text carries.
QString demoLongText(int serial, int size) {
    QString text = QStringLiteral("Zq%1x").arg(serial, 3, 10, QLatin1Char('0'));
    static const QString words = QStringLiteral(" Wellington Broadway Harborview Marketplace Northumberland");
    while (text.size() < size) text += words;
    text.truncate(size);
    if (text.endsWith(QLatin1Char(' '))) text[text.size() - 1] = QLatin1Char('y');
    return text;
}

// Fills every free-text column (one whose demo values are not all upper case, outside the
// keys) to its stored length, in capitals when asked, and gives the first row of every table
// holding money a seven-digit amount. Returns the texts written.
QStringList demoLengthenTexts(bool capitals = false) {
    data::Connection& c = data::MainConnection();
    QStringList written;
    for (const data::Table* t : data::Schema::tables()) {
        if (c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {t->name}).count() == 0) continue;
        QSet<QString> keyed(t->primaryKey.begin(), t->primaryKey.end());
        for (const QStringList& l : t->uniques) keyed.unite(QSet<QString>(l.begin(), l.end()));
        const QString table = QLatin1Char('"') + t->name + QLatin1Char('"');
        for (const data::Column& col : t->columns) {
            const QString column = QLatin1Char('"') + col.name + QLatin1Char('"');
            if (col.type == data::ColType::Money) {
                c.exec(QStringLiteral("UPDATE %1 SET %2 = 1234567.89 WHERE rowid = (SELECT MIN(rowid) FROM %1)").arg(table, column));
                continue;
            }
            if (col.type != data::ColType::Text || col.size < 8 || col.secret || keyed.contains(col.name)) continue;
            const QString freeText = QStringLiteral("%1 COLLATE BINARY <> UPPER(%1)").arg(column);
            if (c.select(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, freeText)).count() == 0) continue;
            written << demoLongText(int(written.size()) + 1, col.size);
            if (capitals) written.back() = written.back().toUpper();
            c.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, freeText), {written.back()});
        }
    }
    return written;
}

QString demoFirst(const QString& sql) {
    data::Recordset rs = data::MainConnection().select(sql);
    if (rs.count() == 0) return QString();
    rs.moveFirst();
    return rs.value(0).toString().trimmed();
}

// A value for each parameter of the order-side documents, by the parameter's name.
QVariant demoParameter(const QString& name, const CustomerKey& key, const QString& longName) {
    const QDate today = QDate::currentDate();
    if (name == QLatin1String("CustomerId")) return key.customerId;
    if (name == QLatin1String("Division")) return key.division;
    if (name == QLatin1String("Department")) return key.department;
    if (name.contains(QLatin1String("Start")) || name.startsWith(QLatin1String("From"))) return today.addYears(-1);
    if (name.contains(QLatin1String("End")) || name.startsWith(QLatin1String("To")) || name == QLatin1String("Cutoff")) return today;
    if (name == QLatin1String("OrderId"))
        return demoFirst(QStringLiteral("SELECT \"OrderId\" FROM \"Qv Customer Product Detail\" ORDER BY \"OrderId\", \"SeqNo\""));
    if (name == QLatin1String("SeqNo"))
        return demoFirst(QStringLiteral("SELECT \"SeqNo\" FROM \"Qv Customer Product Detail\" ORDER BY \"OrderId\", \"SeqNo\""));
    if (name == QLatin1String("ShipSeqNo") || name == QLatin1String("BoxNo")) return 0;
    if (name == QLatin1String("ProductId"))
        return demoFirst(
            QStringLiteral("SELECT \"ProductIdentifier\" FROM \"Qv Customer Product Detail\" ORDER BY \"OrderId\", \"SeqNo\""));
    if (name == QLatin1String("PurchaseId"))
        return demoFirst(QStringLiteral("SELECT \"PurchaseId\" FROM \"PurchaseDetail\" ORDER BY \"PurchaseId\""));
    if (name == QLatin1String("Sheet") || name == QLatin1String("BoxQty") || name == QLatin1String("Labels") ||
        name == QLatin1String("Week"))
        return 1;
    if (name == QLatin1String("BarCode")) return QStringLiteral("ADMIN");
    return longName;
}

// Every report file of the shipped folder by its base name.
QStringList demoReportFiles() {
    QStringList out;
    for (const QString& f : QDir(report::shippedReportDirectory()).entryList({QStringLiteral("*.json")}, QDir::Files))
        out << QFileInfo(f).completeBaseName().toLower();
    return out;
}

// The charts, which print no table of values.
QSet<QString> demoCharts() { return {QStringLiteral("monthlychart"), QStringLiteral("quarterlychart"), QStringLiteral("weeklychart")}; }

// Every report and order-side document over the demo as it stands, each exported to a PDF in
// `folder`: the report windows run as a clerk runs them (`product` where one asks for a
// product), then every other file but the charts through the engine with the demo's first
// order of a bill of materials, its first purchase order and its customer. Keyed by the
// report file's base name and a serial ("po#41").
QMap<QString, QString> demoDocumentPdfs(const acceptance::FirstStartSession& session, const QString& folder, const QString& product,
                                        const QString& longName) {
    QMap<QString, QString> pdfs;  // report name -> PDF file
    const auto keep = [&](const report::Report& r) {
        const QString name = QFileInfo(r.name()).completeBaseName().toLower();
        const QString pdf = QDir(folder).filePath(QStringLiteral("d%1.pdf").arg(pdfs.size()));
        r.exportPdf(pdf);
        pdfs.insert(name + QLatin1Char('#') + QString::number(pdfs.size()), pdf);
    };
    const auto keepViewers = [&](QWidget* root) {
        for (report::ReportViewer* v : root->findChildren<report::ReportViewer*>())
            if (!v->report().isNull()) keep(v->report());
    };

    // The report windows, as a clerk runs them.
    for (const char* name : {"ReportPreview", "PerformanceReportView", "PerformanceReportView2", "PerformanceReportView3"})
        ui::ModalRunner::setDriver(QString::fromLatin1(name), [&](QDialog* d) {
            keepViewers(d);
            d->reject();
        });
    const char* const windows[] = {"PerformanceReport",      "OrderStatusReport",   "OpenOrderReport",        "OpenPrintOrderReport",
                                   "frmOrderVolume",         "OrderOrigReport",     "DistLrnReport",          "ShipmentSummary",
                                   "InventoryReport",        "StockroomReport",     "PhysicalReport",         "ReorderReport",
                                   "ObsoleteReport",         "ProductPricesReport", "ProductValuationReport", "ProductValuationSummaryRpt",
                                   "DetailedInventoryUsage", "frmCycleCountReport", "AgedInventoryReport",    "CreditCardReport",
                                   "CreditCardReconReport",  "OpenPOreport"};
    for (const char* name : windows) {
        SCOPED_TRACE(name);
        prompter().reset();
        demoRunReportWindow(
            name,
            [&](QWidget* w) {
                if (w) keepViewers(w);
            },
            product);
    }
    ui::ModalRunner::clearDrivers();

    // The order-side documents and any other file no window showed, through the engine with
    // the demo's first order of a bill of materials, its first purchase order and its customer.
    QSet<QString> shown;
    for (const QString& k : pdfs.keys()) shown << k.section(QLatin1Char('#'), 0, 0);
    const QSet<QString> charts = demoCharts();
    for (const QString& file : demoReportFiles()) {
        if (shown.contains(file) || charts.contains(file)) continue;
        SCOPED_TRACE(file.toStdString());
        try {
            report::Report r = report::Report::open(file + QStringLiteral(".json"));
            for (int p = 1; p <= r.parameterCount(); ++p)
                r.setParameter(p, demoParameter(r.parameterName(p), session.customer(), longName));
            keep(r);
        } catch (const report::ReportError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    return pdfs;
}

}  // namespace

// Every report and order-side document, over the demo with its free texts as long as their
// columns hold and seven-digit amounts, read back with pdftotext: nothing is cut short ("…")
// and each long text that shows shows whole (wrapped lines read together).
TEST(DemoReports, EveryDocumentPrintsItsValuesWhole) {
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;
    const QStringList longTexts = demoLengthenTexts();
    ASSERT_GT(longTexts.size(), 20);
    const QString longName = demoFirst(QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" ORDER BY \"Name\" DESC"));

    const QMap<QString, QString> pdfs = demoDocumentPdfs(session, out.path(), QStringLiteral("STK-500"), longName);
    const QSet<QString> charts = demoCharts();

    // Read back: no "…", and each long text whole where its tag shows.
    QSet<QString> seen;
    int amounts = 0;
    for (auto it = pdfs.constBegin(); it != pdfs.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString layout = testsupport::pdfText(it.value());
        EXPECT_FALSE(layout.contains(QChar(0x2026))) << layout.toStdString();
        QString raw = testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), it.value(), QStringLiteral("-")});
        raw.remove(QRegularExpression(QStringLiteral("\\s")));
        bool any = false;
        for (const QString& text : longTexts) {
            const QString tag = text.left(6);
            QString whole = text;
            whole.remove(QRegularExpression(QStringLiteral("\\s")));
            for (qsizetype at = raw.indexOf(tag); at >= 0; at = raw.indexOf(tag, at + 1)) {
                any = true;
                seen << tag;
                EXPECT_EQ(raw.mid(at, whole.size()), whole);
            }
        }
        // Only the card reports print no free text (customer keys, card numbers, codes).
        const QString file = it.key().section(QLatin1Char('#'), 0, 0);
        if (file != QLatin1String("creditcardreport") && file != QLatin1String("ccbybilltype")) EXPECT_TRUE(any) << "no long text shows";
        QString digits = raw;
        digits.remove(QLatin1Char(','));
        if (digits.contains(QLatin1String("1234567.89"))) ++amounts;
    }
    // Every file is read, and the long texts and the amount reach the documents.
    for (const QString& file : demoReportFiles())
        if (!charts.contains(file))
            EXPECT_TRUE(std::any_of(pdfs.keyBegin(), pdfs.keyEnd(), [&](const QString& k) {
                return k.startsWith(file + QLatin1Char('#'));
            })) << file.toStdString();
    EXPECT_GE(amounts, 5);
    EXPECT_GT(seen.size(), 15);
}

namespace {

// A product id as long as its column holds: capitals and digits, no blank to wrap at.
const QString kLongProductId = QStringLiteral("ZQ7PRODUCT4IDENTIFIER8WITHOUT5ANY0BLANKS");

// Gives the demo's stocked product STK-500 the long id wherever a column holds it.
void demoLengthenProductId() {
    data::Connection& c = data::MainConnection();
    for (const data::Table* t : data::Schema::tables()) {
        if (c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {t->name}).count() == 0) continue;
        for (const data::Column& col : t->columns)
            if (col.type == data::ColType::Text && col.size >= int(kLongProductId.size()) && !col.secret)
                c.exec(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%2\" = 'STK-500'").arg(t->name, col.name), {kLongProductId});
    }
}

// The words of every column caption of a report file's tables.
QStringList demoCaptionWords(const QString& file) {
    QStringList words;
    const std::function<void(const std::vector<report::Element>&)> walk = [&](const std::vector<report::Element>& elements) {
        for (const report::Element& e : elements) {
            for (const report::ColumnDef& c : e.columns) words << c.caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            walk(e.children);
        }
    };
    const QDir folder(report::shippedReportDirectory());
    for (const QString& f : folder.entryList({QStringLiteral("*.json")}, QDir::Files))
        if (QFileInfo(f).completeBaseName().compare(file, Qt::CaseInsensitive) == 0) walk(report::loadDefinition(folder.filePath(f))->body);
    return words;
}

}  // namespace

// The demo with a 40-character product id, free texts in capitals as long as their columns hold
// and seven-digit amounts: every document, read with its blanks kept, shows each word, id and
// heading on one line (a word that shows in the drawn text shows as often whole), and every
// amount and date whole; the inventory report and the purchase order show the id.
TEST(DemoReports, LongIdsCapitalsAndAmountsBreakOnlyBetweenWords) {
    ASSERT_EQ(kLongProductId.size(), 40);
    acceptance::FirstStartHome home;
    ASSERT_TRUE(home.error.isEmpty()) << home.error.toStdString();
    acceptance::FirstStartSession session(home);
    QTemporaryDir out;
    const QStringList longTexts = demoLengthenTexts(true);
    ASSERT_GT(longTexts.size(), 20);
    demoLengthenProductId();
    const QString longName = demoFirst(QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" ORDER BY \"Name\" DESC"));
    const QMap<QString, QString> pdfs = demoDocumentPdfs(session, out.path(), kLongProductId, longName);

    // An amount (with its cents, with or without thousands marks) or a date cut at a line end
    // leaves a piece that reads as neither.
    const QRegularExpression grouped(QStringLiteral("\\d[\\d,]*(\\.\\d*)?"));
    const QRegularExpression wholeGrouped(QStringLiteral("^(\\d{1,3}(,\\d{3})*|\\d+)(\\.\\d{2,})?$"));
    const QRegularExpression date(QStringLiteral("(?<![\\d/])\\d{1,2}/\\d{1,2}/\\d*"));
    const QRegularExpression wholeDate(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}$"));
    QStringList idShownBy;
    for (auto it = pdfs.constBegin(); it != pdfs.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString file = it.key().section(QLatin1Char('#'), 0, 0);
        const QString layout = testsupport::pdfText(it.value());
        QString drawn = testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), it.value(), QStringLiteral("-")});
        drawn.remove(QRegularExpression(QStringLiteral("\\s")));
        QStringList words = demoCaptionWords(file) << kLongProductId;
        for (const QString& text : longTexts)
            if (drawn.contains(text.left(6))) words << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        words.removeDuplicates();
        for (const QString& word : words)
            if (word.size() >= 3) EXPECT_GE(layout.count(word), drawn.count(word)) << word.toStdString() << "\n" << layout.toStdString();
        for (auto m = grouped.globalMatch(layout); m.hasNext();) {
            QString figure = m.next().captured();
            if (figure.endsWith(QLatin1Char(','))) figure.chop(1);  // a comma after a figure in a sentence
            if (figure.contains(QLatin1Char(',')) || figure.contains(QLatin1Char('.')))
                EXPECT_TRUE(wholeGrouped.match(figure).hasMatch()) << figure.toStdString() << "\n" << layout.toStdString();
        }
        for (auto m = date.globalMatch(layout); m.hasNext();) {
            const QString d = m.next().captured();
            EXPECT_TRUE(wholeDate.match(d).hasMatch()) << d.toStdString() << "\n" << layout.toStdString();
        }
        if (layout.contains(kLongProductId)) idShownBy << file;
    }
    EXPECT_TRUE(idShownBy.contains(QStringLiteral("inventory"))) << idShownBy.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(idShownBy.contains(QStringLiteral("po"))) << idShownBy.join(QLatin1Char(' ')).toStdString();
}
