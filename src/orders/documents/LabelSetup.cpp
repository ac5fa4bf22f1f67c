#include "orders/documents/LabelSetup.h"

#include "orders/documents/DocumentJobs.h"
#include "orders/documents/OrderPrinters.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/report/ReportViewer.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>
#include <optional>

namespace orders::documents {

namespace {

constexpr int kBoxColumn = 0;
constexpr int kQtyColumn = 1;

// A box quantity: an empty cell counts 0; nothing when the text is not a 32-bit number.
std::optional<qint64> quantityOf(const QString& text) {
    if (text.trimmed().isEmpty()) return 0;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > INT_MAX) return std::nullopt;
    return n;
}

}  // namespace

frmLabelSetup::frmLabelSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLabelSetup"));
    setWindowTitle(QStringLiteral("Label Setup"));
    auto* heading = new QFormLayout;
    const QStringList captions{QStringLiteral("Order"), QStringLiteral("Publication ID"), QStringLiteral("Description"),
                               QStringLiteral("QTY"), QStringLiteral("Language")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Text1_%1").arg(i));
        field->setEnabled(false);
        heading->addRow(captions[i] + QLatin1Char(':'), field);
        Text1_ << field;
    }
    TDBGrid1_ = new QTableWidget(this);
    TDBGrid1_->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1_->setColumnCount(2);
    TDBGrid1_->setHorizontalHeaderLabels({QStringLiteral("Box"), QStringLiteral("QTY")});
    TDBGrid1_->horizontalHeader()->setStretchLastSection(true);
    TDBGrid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // keys are handled below
    TDBGrid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    TDBGrid1_->installEventFilter(this);
    lblQtyCountDown_ = new QLabel(this);
    lblQtyCountDown_->setObjectName(QStringLiteral("lblQtyCountDown"));
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("cmdPrint"));
    print->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("cmdCancel"));
    exit->setAutoDefault(false);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("Qty Remaining to Distribute to Labels:"), this));
    countRow->addWidget(lblQtyCountDown_);
    countRow->addStretch();
    countRow->addWidget(print);
    countRow->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(TDBGrid1_, 1);
    layout->addLayout(countRow);
    connect(TDBGrid1_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        typing_ = false;
        if (row >= 0 && column == kBoxColumn) {
            TDBGrid1_->setCurrentCell(row, kQtyColumn);
            return;
        }
        if (!guard_) CheckLabelQuantities();
    });
    connect(print, &QPushButton::clicked, this, [this] { documentHandler([this] { cmdPrint_Click(); }); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLabelSetup::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        documentHandler([this] { Form_Load(); });
    }
    QDialog::showEvent(event);
}

void frmLabelSetup::Form_Load() {
    // Over the main window, a little inside it.
    if (QWidget* main = ui::WindowRegistry::find(QStringLiteral("MainMenu")))
        setGeometry(QRect(main->geometry().topLeft() + QPoint(24, 24), main->size() - QSize(48, 48)));
    complete_ = false;
    guard_ = false;
    const data::ProcResult r =
        data::CallProcedure(QStringLiteral("proc_LabelRecordset"), {{QStringLiteral("@pOrderId"), QString::number(OrderID)}});
    total_ = ManualOrderQty;
    if (!r.rows.isEmpty()) {
        for (int i = 0; i < Text1_.size() && i < r.rows.fieldCount(); ++i) Text1_[i]->setText(r.rows.valueAt(0, i).toString());
        total_ = quantityOf(r.rows.valueAt(0, r.rows.fieldIndex(QStringLiteral("QTY"))).toString()).value_or(0);
    }
    remaining_ = total_;
    lblQtyCountDown_->setText(QString::number(remaining_));
    guard_ = true;
    TDBGrid1_->setRowCount(std::max<int>(0, NumberOfLabels));
    for (int box = 0; box < TDBGrid1_->rowCount(); ++box) {
        auto* name = new QTableWidgetItem(QStringLiteral("Box Number %1").arg(box + 1));
        name->setFlags(Qt::ItemIsEnabled);
        TDBGrid1_->setItem(box, kBoxColumn, name);
        TDBGrid1_->setItem(box, kQtyColumn, new QTableWidgetItem(QStringLiteral("0")));
    }
    guard_ = false;
    if (TDBGrid1_->rowCount() > 0) moveToBox(0);
    TDBGrid1_->setFocus();
}

QString frmLabelSetup::boxText(int box) const {
    const QTableWidgetItem* item = TDBGrid1_->item(box, kQtyColumn);
    return item ? item->text() : QString();
}

void frmLabelSetup::setBoxText(int box, const QString& text) {
    if (QTableWidgetItem* item = TDBGrid1_->item(box, kQtyColumn)) item->setText(text);
}

void frmLabelSetup::moveToBox(int box) { TDBGrid1_->setCurrentCell(box, kQtyColumn); }

void frmLabelSetup::CheckLabelQuantities() {
    const int noted = TDBGrid1_->currentRow();
    if (noted < 0) return;
    guard_ = true;
    qint64 sum = 0;
    bool counted = true;
    for (int box = 0; box < TDBGrid1_->rowCount() && counted; ++box) {
        const std::optional<qint64> qty = quantityOf(boxText(box));
        if (!qty || sum + *qty > INT_MAX) {
            setBoxText(box, QStringLiteral("0"));  // not a number the sums can hold
            counted = false;
        } else {
            sum += *qty;
        }
    }
    if (counted) {
        if (sum > total_) {
            setBoxText(noted, QStringLiteral("0"));
        } else {
            remaining_ = total_ - sum;
            complete_ = sum == total_;
            lblQtyCountDown_->setText(QString::number(remaining_));
        }
    }
    moveToBox(noted);
    guard_ = false;
}

bool frmLabelSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TDBGrid1_ && event->type() == QEvent::FocusOut) CheckLabelQuantities();
    if (watched == TDBGrid1_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return keyInGrid(key->key(), key->text());
    }
    return QDialog::eventFilter(watched, event);
}

bool frmLabelSetup::keyInGrid(int key, const QString& text) {
    const int box = TDBGrid1_->currentRow();
    if (box < 0) return true;
    if (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128) {
        setBoxText(box, typing_ ? boxText(box) + text : text);
        typing_ = true;
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        CheckLabelQuantities();
        moveToBox((box + 1) % TDBGrid1_->rowCount());
        if (key == Qt::Key_Tab) CheckLabelQuantities();
        return true;
    case Qt::Key_Backtab:
        moveToBox((box + TDBGrid1_->rowCount() - 1) % TDBGrid1_->rowCount());
        return true;
    case Qt::Key_Backspace:
        setBoxText(box, QString());
        typing_ = false;
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return false;  // the grid moves between boxes
    default:
        return true;  // Esc and every other key change nothing
    }
}

void frmLabelSetup::cmdPrint_Click() {
    CheckLabelQuantities();
    for (int box = 0; box < TDBGrid1_->rowCount(); ++box)
        if (quantityOf(boxText(box)).value_or(0) == 0) {
            ui::msg(QStringLiteral("Not all labels have been assigned quantities"));
            return;
        }
    if (!complete_) {
        ui::msg(QStringLiteral("Please distribute total QTY amoung all labels"));
        return;
    }
    bool ok = false;
    const qint32 order = Text1_[0]->text().trimmed().toInt(&ok);
    const qint32 orderNumber = ok ? order : OrderID;
    const report::InstalledPrinter printer = FindPrinter(
        GetIniString(settings::sharedIniPath(), QStringLiteral("Printers"), QStringLiteral("LabelPrinter"), QString()).trimmed());
    const int labels = TDBGrid1_->rowCount();
    for (int box = 0; box < labels; ++box) {
        const report::Report label = openDocument(
            QStringLiteral("BoxLabelsStoreProcedure.rpt"), {quantityOf(boxText(box)).value_or(0), labels, box + 1, orderNumber});
        report::printOrPreview(label, printer, 1, false);
    }
}

namespace {
const ui::WindowRegistration labelSetupWindow({QStringLiteral("frmLabelSetup"), ui::WindowKind::Dialog,
                                               [] { return new frmLabelSetup; }, QString()});
}  // namespace

}  // namespace orders::documents
