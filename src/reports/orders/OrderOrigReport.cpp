#include "reports/orders/OrderOrigReport.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportViewer.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTime>
#include <QVBoxLayout>

namespace reports::orders {

namespace {

const QString kOrderOrigReportSource = QStringLiteral("OrderOrigReport");
const QString kMailError = QStringLiteral("E-Mail Error");
const QString kNoAttachment = QStringLiteral("Unable to create e-mail attachment!");
constexpr int kLinesPerPage = 55;
constexpr int kReadableWaitMs = 5000;

}  // namespace

report::DataTable originCounts(const CustomerKey& key, const QString& orderType, const QDate& start, const QDate& end) {
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Originator\", COUNT(*) AS \"NumOfOrders\" FROM \"Order Header\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"OrdTyp\" = ? AND \"OrdDte\" >= ? AND \"OrdDte\" <= ? "
                           "GROUP BY \"Originator\" ORDER BY \"Originator\" NULLS FIRST"),
        QString(), key.values() << orderType << QDateTime(start, QTime(0, 0)) << types::endOfDay(end));
    report::DataTable t;
    t.names = {QStringLiteral("Originator"), QStringLiteral("NumOfOrders")};
    t.types = {data::ColType::Text, data::ColType::Int32};
    for (int r = 0; r < rs.count(); ++r) {
        const QString code = rs.valueAt(r, 0).toString().trimmed();
        const int n = rs.valueAt(r, 1).toInt();
        // A null originator and a blank one are the same blank code.
        if (!t.rows.empty() && t.rows.back()[0].toString() == code) t.rows.back()[1] = t.rows.back()[1].toInt() + n;
        else t.rows.push_back({code, n});
    }
    return t;
}

QString orderOriginExportPath() {
    return QFileInfo(settings::userIniPath()).absoluteDir().filePath(QStringLiteral("OrderOrigin.txt"));
}

OrderOrigReport::OrderOrigReport(QWidget* parent) : QWidget(parent, Qt::Window), customer_(Session::instance().currentCustomer()) {
    setObjectName(QStringLiteral("OrderOrigReport"));
    setWindowTitle(QStringLiteral("Order Origin Report"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QVBoxLayout(this);
    criteria_ = new QWidget(this);
    auto* layout = new QVBoxLayout(criteria_);
    auto* form = new QFormLayout;
    txtSdte_ = new controls::DateInput(criteria_);
    txtSdte_->setObjectName(QStringLiteral("txtSdte"));
    txtEdte_ = new controls::DateInput(criteria_);
    txtEdte_->setObjectName(QStringLiteral("txtEdte"));
    form->addRow(QStringLiteral("Start Date:"), txtSdte_);
    form->addRow(QStringLiteral("End Date:"), txtEdte_);
    layout->addLayout(form);
    fraOrderType_ = new QGroupBox(QStringLiteral("Select Desired Order Type"), criteria_);
    fraOrderType_->setObjectName(QStringLiteral("fraOrderType"));
    auto* fl = new QVBoxLayout(fraOrderType_);
    lstOrderTypes_ = new CodeList(false, fraOrderType_);
    lstOrderTypes_->setObjectName(QStringLiteral("lstOrderTypes"));
    lstOrderTypes_->setSelectionMode(QAbstractItemView::SingleSelection);
    fl->addWidget(lstOrderTypes_);
    layout->addWidget(fraOrderType_);
    fraReportDestination_ = new QGroupBox(QStringLiteral("Report Destination"), criteria_);
    fraReportDestination_->setObjectName(QStringLiteral("fraReportDestination"));
    auto* dl = new QHBoxLayout(fraReportDestination_);
    optPrinter_ = new QRadioButton(QStringLiteral("Printer"), fraReportDestination_);
    optPrinter_->setObjectName(QStringLiteral("optPrinter"));
    optDisplay_ = new QRadioButton(QStringLiteral("Display"), fraReportDestination_);
    optDisplay_->setObjectName(QStringLiteral("optDisplay"));
    optEmail_ = new QRadioButton(QStringLiteral("Email"), fraReportDestination_);
    optEmail_->setObjectName(QStringLiteral("optEmail"));
    optDisplay_->setChecked(true);
    dl->addWidget(optPrinter_);
    dl->addWidget(optDisplay_);
    dl->addWidget(optEmail_);
    layout->addWidget(fraReportDestination_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK_ = new QPushButton(QStringLiteral("OK"), criteria_);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    ui::setDefaultButton(this, cmdOK_);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), criteria_);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    outer->addWidget(criteria_);
    CRViewer1_ = new report::ReportViewer(this);
    CRViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1_->hide();
    outer->addWidget(CRViewer1_);

    lstOrderTypes_->setRows(orderTypeRows(customer_, false));
    connect(&Session::instance(), &Session::currentCustomerChanged, this, &OrderOrigReport::followCustomer);
    connect(cmdOK_, &QPushButton::clicked, this,
            [this] { trace::guard(kOrderOrigReportSource, QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        close();
    });
    connect(CRViewer1_, &report::ReportViewer::printButtonClicked, this, [this](bool* useDefault) {
        *useDefault = false;
        trace::guard(kOrderOrigReportSource, QStringLiteral("Sub CRViewer1_PrintButtonClicked"),
                     [this] { common::reports::printShownReport(report_, false); });
    });
    ui::escapeClicks(this, cmdCancel_);
    ui::tabToChosenOptions(this);
    ui::focusOnOpen(this, txtSdte_);
}

void OrderOrigReport::followCustomer(const CustomerKey& key) {
    customer_ = key;
    trace::guard(kOrderOrigReportSource, QStringLiteral("Sub followCustomer"),
                 [this] { lstOrderTypes_->setRows(orderTypeRows(customer_, false)); });
}

void OrderOrigReport::enableButtons() {
    cmdOK_->setEnabled(true);
    cmdCancel_->setEnabled(true);
}

void OrderOrigReport::cmdOK_Click() {
    ui::BusyCursor busy;
    cmdCancel_->setEnabled(false);
    cmdOK_->setEnabled(false);
    struct Restore {
        OrderOrigReport* w;
        ~Restore() {
            if (w) w->enableButtons();
        }
    } restore{this};
    const auto refuse = [&](const QString& message, QWidget* focus) {
        busy.release();
        enableButtons();
        ui::msg(message);
        focus->setFocus();
    };
    const auto blank = [](controls::DateInput* d) { return d->value().isNull() && d->hasValidDate(); };
    if (blank(txtSdte_)) return refuse(QStringLiteral("A Start Date is Required!"), txtSdte_);
    if (blank(txtEdte_)) return refuse(QStringLiteral("An End Date is Required!"), txtEdte_);
    const QStringList types = lstOrderTypes_->selectedCodes();
    if (types.isEmpty()) return refuse(QStringLiteral("You must select ONE Order Type!"), lstOrderTypes_);
    if (!txtSdte_->hasValidDate() || txtSdte_->value().isNull()) return refuse(QStringLiteral("Start Date is NOT valid!"), txtSdte_);
    if (!txtEdte_->hasValidDate() || txtEdte_->value().isNull()) return refuse(QStringLiteral("End Date is NOT valid!"), txtEdte_);
    const QDate start = txtSdte_->value().toDate(), end = txtEdte_->value().toDate();
    if (start > end) return refuse(QStringLiteral("Start Date must be less than or equal to end date."), txtEdte_);

    report_ = report::Report::open(QStringLiteral("OrderOrigin.rpt"));
    const CustomerKey& key = customer_;
    report_.setDataSource(QStringLiteral("counts"), originCounts(key, types.first(), start, end));
    report_.setParameters({key.customerId, key.division, key.department, lstOrderTypes_->descriptionOf(types.first()).trimmed(),
                           start.toString(QStringLiteral("MM/dd/yyyy")), end.toString(QStringLiteral("MM/dd/yyyy"))});
    if (optPrinter_->isChecked()) {
        if (!common::reports::printReport(report_, true)) return;
        restore.w = nullptr;
        busy.release();
        close();
        return;
    }
    if (optDisplay_->isChecked()) {
        CRViewer1_->setReport(report_);
        criteria_->hide();
        CRViewer1_->show();
        showMaximized();
        return;
    }
    busy.release();
    exportForMail();
}

void OrderOrigReport::exportForMail() {
    if (!UserHasRight(QStringLiteral("Email"))) {
        ui::msg(QStringLiteral("You do NOT have E-Mailing rights!"), ui::MessageIcon::Warning, ui::kAppTitle);
        return;
    }
    const QString path = orderOriginExportPath();
    // A file that another program holds is waited for: the user closes it and confirms.
    while (report::fileHeldOpen(path)) {
        if (!ui::Prompter::instance().confirm(QStringLiteral("The file is already open in another application!\n"
                                                             "Please close and release the file before selecting 'OK'!")))
            return;
    }
    // The export replaces an earlier file whole, or leaves it as it was when it fails.
    try {
        ui::BusyCursor busy;
        report::exportText(report_, path, kLinesPerPage);
    } catch (const report::ReportError& e) {
        ui::msg(kNoAttachment + QStringLiteral("\n\n") + e.message(), ui::MessageIcon::Critical, kMailError);
        return;
    }
    // The file must be there and readable before it can be attached; wait a bounded time.
    QDeadlineTimer deadline(kReadableWaitMs);
    bool readable = false;
    while (!(readable = QFile(path).open(QIODevice::ReadOnly | QIODevice::Text)) && !deadline.hasExpired())
        QThread::msleep(50);
    if (!readable) {
        ui::msg(kNoAttachment, ui::MessageIcon::Critical, kMailError);
        return;
    }
    close();
}

namespace {
const ui::WindowRegistration orderOrigReportRegistration({QStringLiteral("OrderOrigReport"), ui::WindowKind::Dialog,
                                                          [] { return static_cast<QWidget*>(new OrderOrigReport); }, QString()});
}

}  // namespace reports::orders
