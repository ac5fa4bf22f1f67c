#include "components/BomHistory.h"

#include "catalogue/ProductList.h"
#include "common/Session.h"
#include "common/dialogs/DialogSupport.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace components {

namespace {

// The product on the product list's current row (empty when the list is not open).
QString listedProduct() {
    for (QWidget* w : ui::WindowRegistry::openWindows())
        if (auto* list = qobject_cast<catalogue::CustomerMaintenance*>(w))
            return list->TData2->value(QStringLiteral("ProductIdentifier")).toString();
    return QString();
}

// The open history window (the description box reads its current row).
BOMHistory* openHistory() {
    for (QWidget* w : ui::WindowRegistry::openWindows())
        if (auto* h = dynamic_cast<BOMHistory*>(w)) return h;
    return nullptr;
}

Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

}  // namespace

BOMHistory::BOMHistory(QWidget* parent) : QDialog(parent) {
    setObjectName(kBomHistoryWindow);
    setWindowTitle(QStringLiteral("BOM History"));
    setWindowFlags(fixedDialogFlags());
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setVisible(false);
    tgMain = new controls::DataGrid(this);
    tgMain->setObjectName(QStringLiteral("tgMain"));
    tgMain->setDataControl(TData1);
    tgMain->setAllowUpdate(false);
    tgMain->addColumn(QStringLiteral("Component ID"), QStringLiteral("ComponentId"));
    tgMain->addColumn(QStringLiteral("User ID"), QStringLiteral("UserId"));
    tgMain->addColumn(QStringLiteral("Date / Time"), QStringLiteral("cDateTime"));
    tgMain->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    auto* cmdView = new QPushButton(QStringLiteral("View Full Description"), this);
    cmdView->setObjectName(QStringLiteral("cmdViewDescription"));
    auto* cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdViewDescription_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        common::dialogs::handler(QStringLiteral("BOMHistory"), QStringLiteral("Sub cmdClose_Click"), [this] { reject(); });
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdView);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgMain);
    layout->addWidget(TData1);
    layout->addLayout(buttons);
    connect(TData1, &controls::DataControl::openData, this, [this] {
        common::dialogs::handler(QStringLiteral("BOMHistory"), QStringLiteral("Sub TData1_OpenData"), [this] { TData1_OpenData(); });
    });
    TData1->refresh();
}

// Every recorded change of the product's bill of materials, of every revision, oldest first.
void BOMHistory::TData1_OpenData() {
    const CustomerKey& key = Session::instance().currentCustomer();
    TData1->setRecordset(data::MainConnection().select(
        QStringLiteral("SELECT * FROM \"Customer Product Detail History\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ? ORDER BY \"cDateTime\", \"AutoId\""),
        key.values() << listedProduct(), QString(), true));
}

void BOMHistory::cmdViewDescription_Click() {
    common::dialogs::handler(QStringLiteral("BOMHistory"), QStringLiteral("Sub cmdViewDescription_Click"), [] {
        const QPointer<QWidget> box(ui::WindowRegistry::create(kBomHistoryDescriptionWindow));
        if (auto* dialog = qobject_cast<QDialog*>(box.data())) ui::ModalRunner::exec(dialog);
        delete box.data();  // unless it deleted itself on closing
    });
}

BOMHistoryDescription::BOMHistoryDescription(QWidget* parent) : QDialog(parent) {
    setObjectName(kBomHistoryDescriptionWindow);
    setWindowTitle(QStringLiteral("Description Of Change(s)"));
    setWindowFlags(fixedDialogFlags());
    txtDescription_ = new QPlainTextEdit(this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    txtDescription_->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtDescription_);
}

// The description of the history window's current row; an empty box when there is none.
void BOMHistoryDescription::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    common::dialogs::handler(QStringLiteral("BOMHistoryDescription"), QStringLiteral("Sub Form_Activate"), [this] {
        BOMHistory* history = openHistory();
        const QVariant text = history ? history->TData1->value(QStringLiteral("Description")) : QVariant();
        txtDescription_->setPlainText(valueText(text));
    });
}

namespace {
const ui::WindowRegistration history({kBomHistoryWindow, ui::WindowKind::Dialog, [] { return new BOMHistory; }, {}});
const ui::WindowRegistration description(
    {kBomHistoryDescriptionWindow, ui::WindowKind::Dialog, [] { return new BOMHistoryDescription; }, {}});
}  // namespace

}  // namespace components
