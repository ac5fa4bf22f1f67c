// The modify-date reason dialogs and the line status history viewer.

#include "orders/editor/HistoryDialogs.h"

#include "common/Session.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orders::editor {

namespace {

using data::Recordset;

const QString kHistoryDialogsDateFormat = QStringLiteral("MM/dd/yyyy");

QPushButton* addButton(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// --- ReasonDialog ---------------------------------------------------------------------------

ReasonDialog::ReasonDialog(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    auto* grid = new QGridLayout(this);
    cboReason_ = new QComboBox(this);
    cboReason_->setObjectName(QStringLiteral("cboReason"));
    cboReason_->addItem(QString(), QVariant());
    Recordset reasons = data::MainConnection().select(
        QStringLiteral("SELECT \"Reason\", \"AutoId\" FROM \"Reasons\" WHERE \"ReasonType\" = ? "
                       "ORDER BY \"Sort\" NULLS LAST, \"Reason\", \"AutoId\""),
        {QStringLiteral("MODDATE")});
    for (reasons.moveFirst(); !reasons.eof(); reasons.moveNext())
        cboReason_->addItem(reasons.value(QStringLiteral("Reason")).toString(), reasons.value(QStringLiteral("AutoId")));
    txtComment_ = new QLineEdit(this);
    txtComment_->setObjectName(QStringLiteral("txtComment"));
    grid->addWidget(label(this, QStringLiteral("lblReason"), QStringLiteral("Reason:")), 1, 0);
    grid->addWidget(cboReason_, 1, 1);
    grid->addWidget(txtComment_, 2, 0, 1, 2);
}

bool ReasonDialog::reasonComplete() const {
    const QString reason = cboReason_->currentText().trimmed();
    if (reason.isEmpty()) {
        ui::msg(QStringLiteral("You must enter a reason."));
        return false;
    }
    if (txtComment_->text().trimmed().isEmpty() && reason.toUpper().contains(QLatin1String("OTHER"))) {
        ui::msg(QStringLiteral("You must enter a comment."));
        return false;
    }
    return true;
}

int ReasonDialog::reasonId() const { return cboReason_->currentData().toInt(); }

void ReasonDialog::selectReason(int id) {
    const int index = cboReason_->findData(id);
    if (index >= 0) cboReason_->setCurrentIndex(index);
}

// --- frmComments ------------------------------------------------------------------------------

frmComments::frmComments(QWidget* parent) : ReasonDialog(QStringLiteral("frmComments"), QStringLiteral("Comments"), parent) {
    const ModifyReasonHandOver& shared = Session::instance().modifyReason();
    txtComment_->setText(shared.ModifyComment);
    if (shared.ModifyReasonId != 0) selectReason(shared.ModifyReasonId);
    auto* row = new QHBoxLayout;
    auto* save = addButton(this, row, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    auto* cancel = addButton(this, row, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    static_cast<QGridLayout*>(layout())->addLayout(row, 3, 0, 1, 2);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmComments::done(int result) {
    if (!reasonComplete()) return;
    if (result == QDialog::Accepted) {
        ModifyReasonHandOver& shared = Session::instance().modifyReason();
        shared.ModifyComment = txtComment_->text();
        shared.ModifyReasonId = reasonId();
    }
    QDialog::done(result);
}

// --- OrderSetModDate --------------------------------------------------------------------------

OrderSetModDate::OrderSetModDate(QWidget* parent)
    : ReasonDialog(QStringLiteral("OrderSetModDate"), QStringLiteral("Set Modify Date"), parent) {
    auto* grid = static_cast<QGridLayout*>(layout());
    txtModifyDate_ = new QLineEdit(this);
    txtModifyDate_->setObjectName(QStringLiteral("txtModifyDate"));
    txtModifyDate_->setInputMask(QStringLiteral("99/99/9999;_"));
    txtModifyDate_->setText(QDate::currentDate().toString(kHistoryDialogsDateFormat));
    grid->addWidget(label(this, QStringLiteral("lblModifyDate"), QStringLiteral("Modify Date:")), 0, 0);
    grid->addWidget(txtModifyDate_, 0, 1);
    auto* row = new QHBoxLayout;
    auto* save = addButton(this, row, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    auto* cancel = addButton(this, row, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    grid->addLayout(row, 3, 0, 1, 2);
    connect(save, &QPushButton::clicked, this, [this] {
        trace::guard(QStringLiteral("OrderSetModDate"), QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void OrderSetModDate::takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) {
    set_ = &set;
    context_ = context;
}

void OrderSetModDate::cmdSave_Click() {
    const QDate date = QDate::fromString(txtModifyDate_->text(), kHistoryDialogsDateFormat);
    if (txtModifyDate_->text().remove(QLatin1Char('/')).trimmed().isEmpty() || !date.isValid()) {
        ui::msg(QStringLiteral("You must enter a Modify Date."));
        return;
    }
    if (!reasonComplete() || !set_) return;
    auto* grid = context_.orderEditor ? context_.orderEditor->findChild<controls::DataGrid*>(QStringLiteral("tgPub")) : nullptr;
    QList<int> positions = grid ? grid->selectedPositions() : QList<int>{};
    Recordset& lines = set_->lines();
    if (positions.isEmpty() && !lines.isEmpty() && !lines.bof() && !lines.eof()) positions << lines.position();
    core::WorkingSetEdit edit(*set_);
    Recordset& history = set_->modHistory();
    for (int position : positions) {
        lines.setPosition(position);
        history.addNew();
        history.setValue(QStringLiteral("SeqNo"), lines.value(QStringLiteral("SeqNo")));
        history.setValue(QStringLiteral("cDateTime"), QDate::currentDate());
        history.setValue(QStringLiteral("ModifyDte"), date);
        history.setValue(QStringLiteral("ReasonId"), reasonId());
        history.setValue(QStringLiteral("Comments"), txtComment_->text());
        history.update();
        lines.setValue(QStringLiteral("ModifyDate"), date);
        lines.update();
    }
    edit.commit();
    if (grid) grid->clearSelection();
    accept();
}

// --- LineStatHist ---------------------------------------------------------------------------

LineStatHist::LineStatHist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LineStatHist"));
    setWindowTitle(QStringLiteral("Line Item Status History"));
    auto* grid = new QGridLayout(this);
    const QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("Old Status"), QStringLiteral("OldStatus")}, {QStringLiteral("New Status"), QStringLiteral("NewStatus")},
        {QStringLiteral("Date Changed"), QStringLiteral("StatusDate")}, {QStringLiteral("Time Changed"), QStringLiteral("StatusTime")},
        {QStringLiteral("By"), QStringLiteral("EmpId")}, {QStringLiteral("Workdays"), QStringLiteral("Workdays")}};
    tgHist_ = new QTableWidget(0, columns.size(), this);
    tgHist_->setObjectName(QStringLiteral("tgHist"));
    tgHist_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList captions;
    for (const auto& c : columns) captions << c.first;
    tgHist_->setHorizontalHeaderLabels(captions);
    grid->addWidget(tgHist_, 0, 0);
    auto* row = new QHBoxLayout;
    auto* exit = addButton(this, row, QStringLiteral("cmdExit"), QStringLiteral("Exit"));
    grid->addLayout(row, 1, 0);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    const HistoryOrderIdHandOver& history = Session::instance().historyOrderId();
    const CustomerKey& key = history.customer;
    Recordset rows = data::CallProcedure(QStringLiteral("proc_SelectOrderLineStatHist"),
                                         {{QStringLiteral("@pCustomerId"), key.customerId},
                                          {QStringLiteral("@pDivision"), key.division},
                                          {QStringLiteral("@pDepartment"), key.department},
                                          {QStringLiteral("@pOrderId"), history.orderId},
                                          {QStringLiteral("@pSeqNo"), history.seqNo}})
                         .rows;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const int r = tgHist_->rowCount();
        tgHist_->insertRow(r);
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = rows.value(columns.at(c).second);
            const QString text = c == 2 ? v.toDate().toString(QStringLiteral("M/d/yyyy")) : v.toString();
            tgHist_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    ui::fitColumnsInView(tgHist_);
}

namespace {
const ui::WindowRegistration comments({kModifyReasonWindow, ui::WindowKind::Dialog, [] { return new frmComments; }, {}});
const ui::WindowRegistration setModDate({QStringLiteral("OrderSetModDate"), ui::WindowKind::Dialog,
                                         [] { return new OrderSetModDate; }, {}});
// The same dialog under the name the order desk uses.
const ui::WindowRegistration setModDateDesk({QStringLiteral("frmSetModDate"), ui::WindowKind::Dialog,
                                             [] { return new OrderSetModDate; }, {}});
const ui::WindowRegistration lineHistory({kLineHistoryWindow, ui::WindowKind::Dialog, [] { return new LineStatHist; }, {}});
}  // namespace

}  // namespace orders::editor
