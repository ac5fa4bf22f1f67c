#include "stock/movements/ReorderReview.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ReorderHandOver.h"
#include "stock/movements/ReorderRecords.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace stock::movements {
namespace {

const QString kReviewSource = QStringLiteral("Vk2301");

controls::TextInput* reviewBox(const QString& name, controls::DataControl* rows, const QString& field, QWidget* parent) {
    auto* box = new controls::TextInput(parent);
    box->setObjectName(name);
    box->bind(rows, field);
    box->setEnabled(false);
    return box;
}

QPushButton* reviewButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

controls::DataControl* reviewData(const QString& name, QWidget* parent) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(name);
    dc->hide();
    return dc;
}

controls::DataGrid* usageGrid(const QString& name, controls::DataControl* rows, UsagePeriod period, QWidget* parent) {
    auto* grid = new controls::DataGrid(parent);
    grid->setObjectName(name);
    grid->setDataControl(rows);
    setUpUsageGrid(*grid, period);
    return grid;
}

void pairAt(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box) {
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    grid->addWidget(label, row, column, Qt::AlignRight);
    grid->addWidget(box, row, column + 1);
}

}  // namespace

ReorderReview::ReorderReview(QWidget* parent) : QWidget(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kReorderReview);
    setWindowTitle(QStringLiteral("Reorder Review/Stock Analysis"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    TDCProducts = new controls::DataControl(this);
    TDCProducts->setObjectName(QStringLiteral("TDCProducts"));
    TDCProducts->setCaption(QStringLiteral("Products"));
    TDCProducts->setButtonEnabled(controls::NavButton::Add, false);
    TDCProducts->setButtonEnabled(controls::NavButton::Delete, false);
    TDCReOrder = reviewData(QStringLiteral("TDCReOrder"), this);
    TDCWeekly = reviewData(QStringLiteral("TDCWeekly"), this);
    TDCMonthly = reviewData(QStringLiteral("TDCMonthly"), this);
    TDCQuarterly = reviewData(QStringLiteral("TDCQuarterly"), this);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    txtPRODUCTNO = reviewBox(QStringLiteral("txtPRODUCTNO"), TDCProducts, QStringLiteral("ProductIdentifier"), this);
    txtREV = reviewBox(QStringLiteral("txtREV"), TDCProducts, QStringLiteral("RevisionNumber"), this);
    txtClass = reviewBox(QStringLiteral("txtClass"), TDCProducts, QStringLiteral("Class"), this);
    txtDESC = reviewBox(QStringLiteral("txtDESC"), TDCProducts, QStringLiteral("Description"), this);
    txtAUTHOR = reviewBox(QStringLiteral("txtAUTHOR"), TDCProducts, QStringLiteral("Author"), this);
    txtEMAIL = reviewBox(QStringLiteral("txtEMAIL"), TDCProducts, QStringLiteral("AuthorEmail"), this);
    txtREORDERPT = reviewBox(QStringLiteral("txtREORDERPT"), TDCProducts, QStringLiteral("BreakPt"), this);
    txtMAXOH = reviewBox(QStringLiteral("txtMAXOH"), TDCProducts, QStringLiteral("MaxOH"), this);
    txtUOM = reviewBox(QStringLiteral("txtUOM"), TDCProducts, QStringLiteral("UOM"), this);
    pairAt(header, 0, 0, QStringLiteral("Product #:"), txtPRODUCTNO);
    pairAt(header, 0, 2, QStringLiteral("Rev:"), txtREV);
    pairAt(header, 0, 4, QStringLiteral("Class:"), txtClass);
    pairAt(header, 1, 0, QStringLiteral("Desc:"), txtDESC);
    header->addWidget(txtDESC, 1, 1, 1, 5);
    pairAt(header, 2, 0, QStringLiteral("Author:"), txtAUTHOR);
    pairAt(header, 2, 2, QStringLiteral("Email:"), txtEMAIL);
    header->addWidget(txtEMAIL, 2, 3, 1, 3);
    pairAt(header, 3, 0, QStringLiteral("Break Pt:"), txtREORDERPT);
    pairAt(header, 3, 2, QStringLiteral("Max OH:"), txtMAXOH);
    pairAt(header, 3, 4, QStringLiteral("UOM:"), txtUOM);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 1);
    layout->addLayout(header);

    auto* reorder = new QGroupBox(QStringLiteral("Recommended Reorder"), this);
    reorder->setObjectName(QStringLiteral("fraRecommendedReorder"));
    auto* reorderGrid = new QGridLayout(reorder);
    txtREORDERQTY = reviewBox(QStringLiteral("txtREORDERQTY"), TDCReOrder, QStringLiteral("Qty"), reorder);
    auto* dollars = new controls::NumberInput(reorder);
    dollars->setObjectName(QStringLiteral("txtREORDERDOLLARS"));
    dollars->setDisplayFormat(QStringLiteral("$###,###,###,##0.00"));
    dollars->bind(TDCReOrder, QStringLiteral("Dollars"));
    dollars->setEnabled(false);
    txtREORDERDOLLARS = dollars;
    auto* released = new controls::CheckInput(reorder);
    released->setObjectName(QStringLiteral("chkRelease"));
    released->setText(QStringLiteral("Released"));
    released->bind(TDCReOrder, QStringLiteral("Released"));
    released->setEnabled(false);
    chkRelease = released;
    auto* received = new controls::CheckInput(reorder);
    received->setObjectName(QStringLiteral("chkRecieved"));
    received->setText(QStringLiteral("Recieved"));
    received->bind(TDCReOrder, QStringLiteral("Received"));
    received->setEnabled(false);
    received->hide();
    chkRecieved = received;
    auto* relDate = new controls::DateInput(reorder);
    relDate->setObjectName(QStringLiteral("txtRELEASEDATE"));
    relDate->bind(TDCReOrder, QStringLiteral("RelDate"));
    relDate->setEnabled(false);
    txtRELEASEDATE = relDate;
    txtBYWHOM = reviewBox(QStringLiteral("txtBYWHOM"), TDCReOrder, QStringLiteral("UserId"), reorder);
    lblONORDER = new QLabel(QStringLiteral("ON ORDER"), reorder);
    lblONORDER->setObjectName(QStringLiteral("lblONORDER"));
    lblONORDER->setAlignment(Qt::AlignCenter);
    lblONORDER->setStyleSheet(QStringLiteral("color: red; font-size: 13.5pt;"));
    lblONORDER->hide();
    cmdHistory = reviewButton(QStringLiteral("cmdHistory"), QStringLiteral("History"), reorder);
    cmdEdit = reviewButton(QStringLiteral("cmdEdit"), QStringLiteral("Edit"), reorder);
    reorderGrid->addWidget(new QLabel(QStringLiteral("Qty"), reorder), 0, 1);
    reorderGrid->addWidget(new QLabel(QStringLiteral("$"), reorder), 0, 2);
    reorderGrid->addWidget(new QLabel(QStringLiteral("Rel. Date"), reorder), 0, 4);
    reorderGrid->addWidget(new QLabel(QStringLiteral("By Whom"), reorder), 0, 5);
    reorderGrid->addWidget(new QLabel(QStringLiteral("Reorder:"), reorder), 1, 0);
    reorderGrid->addWidget(txtREORDERQTY, 1, 1);
    reorderGrid->addWidget(txtREORDERDOLLARS, 1, 2);
    reorderGrid->addWidget(chkRelease, 1, 3);
    reorderGrid->addWidget(txtRELEASEDATE, 1, 4);
    reorderGrid->addWidget(txtBYWHOM, 1, 5);
    reorderGrid->addWidget(lblONORDER, 2, 0, 1, 4);
    auto* reorderButtons = new QHBoxLayout;
    reorderButtons->addStretch();
    reorderButtons->addWidget(cmdHistory);
    reorderButtons->addWidget(cmdEdit);
    reorderGrid->addLayout(reorderButtons, 2, 4, 1, 2);
    layout->addWidget(reorder);

    auto* usage = new QGroupBox(QStringLiteral("Usage Statistics"), this);
    usage->setObjectName(QStringLiteral("fraUsageStatistics"));
    auto* usageLayout = new QVBoxLayout(usage);
    sstUSAGESTATISTICS = new QTabWidget(usage);
    sstUSAGESTATISTICS->setObjectName(QStringLiteral("sstUSAGESTATISTICS"));
    tgWeekly = usageGrid(QStringLiteral("tgWeekly"), TDCWeekly, UsagePeriod::Weekly, usage);
    tgMONTHLY = usageGrid(QStringLiteral("tgMONTHLY"), TDCMonthly, UsagePeriod::Monthly, usage);
    tgQuarterly = usageGrid(QStringLiteral("tgQuarterly"), TDCQuarterly, UsagePeriod::Quarterly, usage);
    sstUSAGESTATISTICS->addTab(tgWeekly, QStringLiteral("Weekly (Last 26)"));
    sstUSAGESTATISTICS->addTab(tgMONTHLY, QStringLiteral("Monthly (Last 12)"));
    sstUSAGESTATISTICS->addTab(tgQuarterly, QStringLiteral("Quarterly (Last 8)"));
    usageLayout->addWidget(sstUSAGESTATISTICS);
    layout->addWidget(usage, 1);

    cmdChart = reviewButton(QStringLiteral("cmdChart"), QStringLiteral("Chart"), this);
    cmdClose = reviewButton(QStringLiteral("cmdClose"), QStringLiteral("Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TDCProducts, 1);
    bottom->addWidget(cmdChart);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    for (controls::DataControl* dc : {TDCReOrder, TDCWeekly, TDCMonthly, TDCQuarterly}) layout->addWidget(dc);
    resize(760, 640);

    const auto handler = [this](const char* signature, void (ReorderReview::*body)()) {
        return [this, signature, body] { trace::guard(kReviewSource, QString::fromLatin1(signature), [this, body] { (this->*body)(); }); };
    };
    connect(TDCProducts, &controls::DataControl::openData, this, handler("Sub TDCProducts_OpenData", &ReorderReview::openProducts));
    connect(TDCProducts, &controls::DataControl::moveComplete, this, handler("Sub TDCProducts_MoveComplete", &ReorderReview::openReorders));
    connect(TDCReOrder, &controls::DataControl::openData, this, [this] {
        trace::guard(kReviewSource, QStringLiteral("Sub TDCReOrder_OpenData"), [this] {
            TDCReOrder->setRecordset(unreceivedReorders(customer_, currentProduct()));
        });
    });
    connect(TDCReOrder, &controls::DataControl::openDataComplete, this, &ReorderReview::applyOnOrderRule);
    connect(TDCWeekly, &controls::DataControl::openData, this, [this] { openUsage(TDCWeekly, UsagePeriod::Weekly); });
    connect(TDCMonthly, &controls::DataControl::openData, this, [this] { openUsage(TDCMonthly, UsagePeriod::Monthly); });
    connect(TDCQuarterly, &controls::DataControl::openData, this, [this] { openUsage(TDCQuarterly, UsagePeriod::Quarterly); });
    connect(cmdEdit, &QPushButton::clicked, this, handler("Sub cmdEdit_Click", &ReorderReview::cmdEdit_Click));
    connect(cmdHistory, &QPushButton::clicked, this, handler("Sub cmdHistory_Click", &ReorderReview::cmdHistory_Click));
    connect(cmdChart, &QPushButton::clicked, this, handler("Sub cmdChart_Click", &ReorderReview::cmdChart_Click));
    connect(cmdClose, &QPushButton::clicked, this, &ReorderReview::cmdClose_Click);

    TDCProducts->refresh();
}

QString ReorderReview::currentProduct() const { return NullToText(TDCProducts->value(QStringLiteral("ProductIdentifier"))); }

// Installing the rows moves to the first product, which opens its usage.
void ReorderReview::openProducts() { TDCProducts->setRecordset(reorderCandidates(customer_)); }

// Every move shows the product's reorder records and usage; once the window is on screen, it
// also proposes a record for the product now in view.
void ReorderReview::openReorders() {
    TDCReOrder->refresh();
    applyOnOrderRule();
    for (controls::DataControl* dc : {TDCWeekly, TDCMonthly, TDCQuarterly}) dc->refresh();
    if (!shown_) return;
    GetCalculatedFields();
    // An open chart shows the product in view, or closes when that product has nothing to chart.
    if (QWidget* chart = ui::WindowRegistry::find(kReorderChart)) {
        chart->close();
        if (visibleUsage()->rowCount() > 0) cmdChart_Click();
    }
}

controls::DataControl* ReorderReview::visibleUsage() const {
    const int tab = sstUSAGESTATISTICS->currentIndex();
    return tab == 0 ? TDCWeekly : tab == 1 ? TDCMonthly : TDCQuarterly;
}

void ReorderReview::openUsage(controls::DataControl* rows, UsagePeriod period) {
    trace::guard(kReviewSource, QStringLiteral("Sub TDC%1_OpenData").arg(usageReportPeriod(period).at(0) + usageReportPeriod(period).mid(1).toLower()),
                 [&] {
                     ui::BusyCursor busy;
                     rows->setRecordset(usageRows(period, customer_, currentProduct(), QDate::currentDate()));
                 });
}

// ON ORDER and a disabled Edit while the current record is released; Edit and History
// need a record.
void ReorderReview::applyOnOrderRule() {
    const bool record = TDCReOrder->rowCount() > 0 && TDCReOrder->position() >= 0;
    const bool onOrder = record && isReleased(TDCReOrder->value(QStringLiteral("Released")));
    lblONORDER->setVisible(onOrder);
    cmdEdit->setEnabled(record && !onOrder);
    cmdHistory->setEnabled(record);
}

void ReorderReview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
        connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
            if (active == sub) becameActive();
            else active_ = false;
        });
    becameActive();
}

bool ReorderReview::event(QEvent* event) {
    if (!parentWidget() && shown_) {
        if (event->type() == QEvent::WindowActivate) becameActive();
        else if (event->type() == QEvent::WindowDeactivate) active_ = false;
    }
    return QWidget::event(event);
}

// The first showing and each return to the window after another was active run the
// activation once, however many activation events arrive for it.
void ReorderReview::becameActive() {
    if (active_) return;
    active_ = true;
    QTimer::singleShot(0, this, &ReorderReview::Form_Activate);
}

void ReorderReview::Form_Activate() {
    trace::guard(kReviewSource, QStringLiteral("Sub Form_Activate"), [this] {
        if (IsBlank(currentProduct())) {
            {
                ui::NormalCursor normal;
                ui::msg(kNoReorderProducts);
            }
            closeWindow();
            return;
        }
        applyOnOrderRule();
        GetCalculatedFields();
    });
}

void ReorderReview::GetCalculatedFields() {
    const QString product = currentProduct();
    if (IsBlank(product)) return;
    const Proposal p = proposeReorder(customer_, product, TDCProducts->value(QStringLiteral("MaxOH")),
                                      TDCProducts->value(QStringLiteral("LocQtySum")));
    if (p == Proposal::Added) {
        TDCReOrder->requery();
        if (TDCReOrder->rowCount() > 0) cmdHistory->setEnabled(true);
        if (TDCReOrder->rowCount() == 1) cmdEdit->setEnabled(true);
    } else if (p == Proposal::NoMaximum) {
        warnOnce(product, noMaximumMessage(product));
    } else if (p == Proposal::NoProduct) {
        warnOnce(product,
                 QStringLiteral("Product %1 is not in the catalogue: no reorder was proposed for it.").arg(product.trimmed()));
    }
}

// A product that cannot get a proposal is named once while the window stays open, not at each
// activation or move.
void ReorderReview::warnOnce(const QString& product, const QString& message) {
    if (warned_.contains(product)) return;
    warned_.insert(product);
    ui::NormalCursor normal;
    ui::msg(message, ui::MessageIcon::Warning);
}

void ReorderReview::cmdEdit_Click() {
    ui::BusyCursor busy;
    cmdEdit->setEnabled(false);
    ui::WindowRegistry::openAvailable(kReorderEdit, ui::OpenPattern::M);
    cmdEdit->setEnabled(TDCReOrder->rowCount() > 0);
    GetCalculatedFields();
}

void ReorderReview::cmdHistory_Click() {
    ui::BusyCursor busy;
    if (TDCReOrder->rowCount() == 0) return;
    reorderHandOver().ReorderHistoryProductId = NullToText(TDCReOrder->value(QStringLiteral("PubId")));
    cmdHistory->setEnabled(false);
    ui::WindowRegistry::openAvailable(kReorderHistory, ui::OpenPattern::M);
    cmdHistory->setEnabled(true);
}

void ReorderReview::cmdChart_Click() {
    ui::BusyCursor busy;
    const int tab = sstUSAGESTATISTICS->currentIndex();
    const UsagePeriod period = tab == 0 ? UsagePeriod::Weekly : tab == 1 ? UsagePeriod::Monthly : UsagePeriod::Quarterly;
    if (visibleUsage()->rowCount() < 1) {
        ui::NormalCursor normal;
        ui::msg(kNothingToChart);
        return;
    }
    const QDate today = QDate::currentDate();
    ReorderHandOver& h = reorderHandOver();
    h.UsageReportPeriod = usageReportPeriod(period);
    h.UsageReportProductId = currentProduct();
    h.UsageReportFrom = usageReportFrom(period, today);
    if (period != UsagePeriod::Weekly) h.UsageReportTo = usageReportTo(today);
    // A viewer still open shows the values it was opened with: a new request opens it anew.
    if (QWidget* open = ui::WindowRegistry::find(kReorderChart)) open->close();
    ui::WindowRegistry::openAvailable(kReorderChart, ui::OpenPattern::S);
}

void ReorderReview::cmdClose_Click() {
    ui::BusyCursor busy;
    closeWindow();
}

void ReorderReview::closeWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
    else close();
}

void ReorderReview::requeryCustomerRows() {
    customer_ = Session::instance().currentCustomer();
    TDCProducts->refresh();
}

const ui::WindowRegistration reorderReviewRegistration({kReorderReview, ui::WindowKind::Child, [] { return new ReorderReview; }, {}});

}  // namespace stock::movements
