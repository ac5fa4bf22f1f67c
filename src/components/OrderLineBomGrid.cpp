#include "components/OrderLineBomGrid.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "components/BomModule.h"
#include "components/BomTreeSet.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace components {

namespace {

using data::ColType;

const QString kRight = QStringLiteral("OrderBOMS");
constexpr int kNextLevelColumn = 5;

BomTreeHandOver& gridHandOver() { return Session::instance().bomTree(); }

// The level's rows as the grid holds them.
const QList<data::FieldInfo>& levelFields() {
    static const QList<data::FieldInfo> fields{{QStringLiteral("ProductIdentifier"), ColType::Text, 40},
                                               {QStringLiteral("RevisionNumber"), ColType::Text, 8},
                                               {QStringLiteral("CustomerId"), ColType::Text, 7},
                                               {QStringLiteral("Division"), ColType::Text, 10},
                                               {QStringLiteral("Department"), ColType::Text, 10},
                                               {QStringLiteral("NextLevel"), ColType::Int16},
                                               {QStringLiteral("ComponentId"), ColType::Text, 20},
                                               {QStringLiteral("Type"), ColType::Text, 1},
                                               {QStringLiteral("Quantity"), ColType::Double},
                                               {QStringLiteral("NUV"), ColType::Int16},
                                               {QStringLiteral("Invoice"), ColType::Int16},
                                               {QStringLiteral("OrderId"), ColType::Int32},
                                               {QStringLiteral("SeqNo"), ColType::Int32},
                                               {QStringLiteral("Price"), ColType::Money},
                                               {QStringLiteral("ExtPrice"), ColType::Money},
                                               {QStringLiteral("Description"), ColType::Text, 65},
                                               {QStringLiteral("BOMSeq"), ColType::Int32},
                                               {QStringLiteral("Comments"), ColType::LongText}};
    return fields;
}

// "plus.BMP" / "noplus.BMP" from the program's folder; drawn here when the file is missing.
QPixmap levelPicture(bool plus) {
    QPixmap picture(QCoreApplication::applicationDirPath() +
                    (plus ? QStringLiteral("/plus.BMP") : QStringLiteral("/noplus.BMP")));
    if (!picture.isNull()) return picture;
    picture = QPixmap(13, 13);
    picture.fill(Qt::white);
    if (plus) {
        QPainter p(&picture);
        p.drawRect(0, 0, 12, 12);
        p.drawLine(3, 6, 9, 6);
        p.drawLine(6, 3, 6, 9);
    }
    return picture;
}

QPushButton* makeGridButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

const ui::WindowRegistration orderLineBomGridRegistration({kOrderLineBomWindow, ui::WindowKind::Dialog,
                                                           [] { return new QvCustomerProductDetail; }});

}  // namespace

QString orderLineBomFailure(const QString& lead, const std::exception& e) {
    int number = 0;
    QString text = QString::fromUtf8(e.what());
    if (const auto* db = dynamic_cast<const data::DbError*>(&e)) {
        number = db->number();
        text = db->description();
    } else if (const auto* cycle = dynamic_cast<const BomCycleError*>(&e)) {
        number = data::DbError::numberOf(data::ErrorKind::Constraint);
        text = cycle->message();
    }
    return QStringLiteral("Unable to %1 record.\nError Number %2\n%3").arg(lead).arg(number).arg(text);
}

bool openOrderLineBomWindow(const QString& name, const OrderLineBomRequest& request, QWidget* parent) {
    QPointer<QWidget> window(ui::WindowRegistry::create(name));
    if (!window) return false;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* user = dynamic_cast<OrderLineBomWindow*>(window.data())) user->takeRequest(request);
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        if (parent) dialog->setParent(parent, dialog->windowFlags());
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
    delete window.data();
    return true;
}

QvCustomerProductDetail::QvCustomerProductDetail(QWidget* parent) : QDialog(parent) {
    setObjectName(kOrderLineBomWindow);
    setWindowTitle(QStringLiteral("Customer Product BOM"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

QvCustomerProductDetail::~QvCustomerProductDetail() {
    if (counted_ && bom_) --bom_->depth;
}

void QvCustomerProductDetail::buildControls() {
    resize(900, 420);
    auto* top = new QVBoxLayout(this);
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setCaption(QStringLiteral("Customer Product Detail"));
    TData1->setWorkingLayout(levelFields());
    // The window's own buttons add and delete rows; the navigator only moves.
    for (const controls::NavButton b : {controls::NavButton::Add, controls::NavButton::Delete}) {
        TData1->setButtonEnabled(b, false);
        if (QToolButton* button = TData1->button(b)) button->hide();
    }
    tgMain = new controls::DataGrid(this);
    tgMain->setObjectName(QStringLiteral("tgMain"));
    tgMain->setDataControl(TData1);
    tgMain->setAllowUpdate(false);
    const char* hidden[][2] = {{"Product Identifier", "ProductIdentifier"},
                               {"Revision Number", "RevisionNumber"},
                               {"Customer Id", "CustomerId"},
                               {"Division", "Division"},
                               {"Department", "Department"}};
    for (const auto& c : hidden)
        tgMain->setColumnHidden(tgMain->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), true);
    tgMain->addPictureColumn(QStringLiteral("NextLevel"));
    tgMain->setPictureTranslation(QStringLiteral("NextLevel"), -1, levelPicture(true));
    tgMain->setPictureTranslation(QStringLiteral("NextLevel"), 0, levelPicture(false));
    const char* shown[][3] = {{"Component/Product Id", "ComponentId", ""},
                              {"Quantity", "Quantity", ""},
                              {"NUV", "NUV", ""},
                              {"Exclude From Invoice", "Invoice", ""},
                              {"Price", "Price", "$#,##0.0000"},
                              {"ExtPrice", "ExtPrice", "$#,##0.0000"},
                              {"Description", "Description", ""},
                              {"BOM Seq", "BOMSeq", ""}};
    for (const auto& c : shown)
        tgMain->addColumn(QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]));
    top->addWidget(tgMain, 1);
    top->addWidget(TData1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd1 = makeGridButton(this, QStringLiteral("cmdAdd1"), QStringLiteral("Add Component")));
    buttons->addWidget(cmdAddProduct = makeGridButton(this, QStringLiteral("cmdAddProduct"), QStringLiteral("Add Product")));
    buttons->addWidget(cmdChange1 = makeGridButton(this, QStringLiteral("cmdChange1"), QStringLiteral("Edit")));
    buttons->addWidget(cmdDelete1 = makeGridButton(this, QStringLiteral("cmdDelete1"), QStringLiteral("Delete")));
    buttons->addWidget(cmdDeleteBOM = makeGridButton(this, QStringLiteral("cmdDeleteBOM"), QStringLiteral("Delete BOM")));
    buttons->addWidget(cmdReplaceBOM = makeGridButton(this, QStringLiteral("cmdReplaceBOM"), QStringLiteral("Replace BOM")));
    buttons->addStretch(1);
    buttons->addWidget(Command1 = makeGridButton(this, QStringLiteral("Command1"), QStringLiteral("Close")));
    top->addLayout(buttons);

    // Each handler reports a failure to the error trace and leaves through its normal exit.
    auto on = [this](auto* sender, auto signal, const QString& signature, void (QvCustomerProductDetail::*handler)()) {
        connect(sender, signal, this, [this, signature, handler] {
            trace::guard(kOrderLineBomWindow, signature, [this, handler] { (this->*handler)(); });
        });
    };
    on(tgMain, &controls::DataGrid::dblClick, QStringLiteral("Sub tgMain_DblClick"),
       &QvCustomerProductDetail::tgMain_DblClick);
    on(cmdAdd1, &QPushButton::clicked, QStringLiteral("Sub cmdAdd1_Click"), &QvCustomerProductDetail::cmdAdd1_Click);
    on(cmdAddProduct, &QPushButton::clicked, QStringLiteral("Sub cmdAddProduct_Click"),
       &QvCustomerProductDetail::cmdAddProduct_Click);
    on(cmdChange1, &QPushButton::clicked, QStringLiteral("Sub cmdChange1_Click"),
       &QvCustomerProductDetail::cmdChange1_Click);
    on(cmdDelete1, &QPushButton::clicked, QStringLiteral("Sub cmdDelete1_Click"),
       &QvCustomerProductDetail::cmdDelete1_Click);
    on(cmdDeleteBOM, &QPushButton::clicked, QStringLiteral("Sub cmdDeleteBOM_Click"),
       &QvCustomerProductDetail::cmdDeleteBOM_Click);
    on(cmdReplaceBOM, &QPushButton::clicked, QStringLiteral("Sub cmdReplaceBOM_Click"),
       &QvCustomerProductDetail::cmdReplaceBOM_Click);
    on(Command1, &QPushButton::clicked, QStringLiteral("Sub Command1_Click"), &QvCustomerProductDetail::Command1_Click);
}

void QvCustomerProductDetail::takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext&) {
    const BomTreeHandOver& h = gridHandOver();
    bom_ = std::make_shared<OrderLineBom>(set, h.BomOrderLineSeq);
    product_ = bom_->topProduct();
    parent_.clear();
}

void QvCustomerProductDetail::takeLevel(std::shared_ptr<OrderLineBom> bom, const QString& productId, const QString& parent) {
    bom_ = std::move(bom);
    product_ = productId.trimmed();
    parent_ = parent;
}

void QvCustomerProductDetail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        if (!Form_Load()) {
            QMetaObject::invokeMethod(
                this, [this] { reject(); }, Qt::QueuedConnection);
            return;
        }
    }
    Form_Activate();
}

void QvCustomerProductDetail::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && bom_) Form_Activate();
}

// The line and level come from the order editor (or the window below); without them the
// window says so and closes.
bool QvCustomerProductDetail::Form_Load() {
    if (!bom_ || bom_->topProduct().isEmpty()) {
        ui::msg(QStringLiteral("An order line's bill of materials opens from the order editor, on the line."));
        return false;
    }
    const qint32 orderId = bom_->order().orderId();
    setWindowTitle(QStringLiteral("Customer Product BOM For Order:") + QString::number(orderId == 0 ? -1 : orderId) +
                   QStringLiteral(" Product:") + product_);
    ++bom_->depth;
    counted_ = true;
    reload();
    return true;
}

void QvCustomerProductDetail::Form_Activate() {
    ui::NormalCursor normal;
    const bool right = UserHasRight(kRight);
    for (QPushButton* b : {cmdReplaceBOM, cmdDeleteBOM, cmdAdd1, cmdAddProduct, cmdChange1, cmdDelete1})
        b->setEnabled(right);
    Command1->setEnabled(true);
}

void QvCustomerProductDetail::reload(int position) {
    const CustomerKey& key = bom_->order().customer();
    QList<QVariantList> rows;
    for (const QVariantHash& row : bom_->level(product_)) {
        QVariantList values;
        for (const data::FieldInfo& f : levelFields()) {
            if (f.name == QLatin1String("NextLevel"))
                values << (row.value(f.name).toBool() ? -1 : 0);
            else if (f.name == QLatin1String("CustomerId"))
                values << key.customerId;
            else if (f.name == QLatin1String("Division"))
                values << key.division;
            else if (f.name == QLatin1String("Department"))
                values << key.department;
            else if (f.name == QLatin1String("OrderId"))
                values << bom_->order().orderId();
            else if (f.name == QLatin1String("Quantity"))
                values << (row.value(f.name).isNull() ? QVariant() : QVariant(moneyOfValue(row.value(f.name)).toDouble()));
            else
                values << row.value(f.name);
        }
        rows << values;
    }
    TData1->setRowArray(levelFields(), rows);
    if (!rows.isEmpty()) TData1->setPosition(std::clamp(position, 0, int(rows.size()) - 1));
}

QVariantHash QvCustomerProductDetail::currentRow() const {
    QVariantHash row;
    const data::Recordset& rs = TData1->recordset();
    if (rs.isEmpty() || rs.bof() || rs.eof()) return row;
    for (const data::FieldInfo& f : levelFields()) row.insert(f.name, rs.value(f.name));
    return row;
}

bool QvCustomerProductDetail::mayEdit(QPushButton* button) const {
    return bom_ && button->isEnabled() && UserHasRight(kRight);
}

void QvCustomerProductDetail::tgMain_DblClick() {
    ui::NormalCursor normal;
    if (!bom_) return;
    if (tgMain->currentIndex().column() == kNextLevelColumn) {
        const QVariantHash row = currentRow();
        if (row.value(QStringLiteral("NextLevel")).toInt() != 0) expand(valueText(row.value(QStringLiteral("ComponentId"))));
        return;
    }
    if (UserHasRight(kRight)) cmdChange1_Click();
}

// A product line's own level in a window of this kind above this one.
void QvCustomerProductDetail::expand(const QString& productId) {
    if (bom_->depth >= kOrderLineBomMaxDepth) {
        ui::msg(QStringLiteral("Further expansions are not supported"));
        return;
    }
    QPointer<QWidget> window(ui::WindowRegistry::create(kOrderLineBomWindow));
    auto* level = qobject_cast<QvCustomerProductDetail*>(window.data());
    if (!level) {
        delete window.data();
        return;
    }
    level->setAttribute(Qt::WA_DeleteOnClose, false);
    level->takeLevel(bom_, productId, product_);
    const QString kept = gridHandOver().BomComponentFilter;
    gridHandOver().BomComponentFilter = productId.trimmed();
    const int position = TData1->position();
    tgMain->setEnabled(false);
    ui::ModalRunner::exec(level);
    tgMain->setEnabled(true);
    gridHandOver().BomComponentFilter = kept;
    delete window.data();
    reload(position);
    Form_Activate();
}

void QvCustomerProductDetail::openPicker(const QString& name, QPushButton* button) {
    if (!mayEdit(button)) return;
    ui::BusyCursor busy;
    const int position = TData1->position();
    button->setEnabled(false);
    openOrderLineBomWindow(name, {bom_, product_, parent_, QStringLiteral("A"), QString(), {}}, this);
    button->setEnabled(true);
    reload(position);
    Form_Activate();
}

void QvCustomerProductDetail::cmdAdd1_Click() { openPicker(kOrderLineComponentPicker, cmdAdd1); }

void QvCustomerProductDetail::cmdAddProduct_Click() { openPicker(kOrderLineProductPicker, cmdAddProduct); }

void QvCustomerProductDetail::cmdChange1_Click() {
    if (!mayEdit(cmdChange1)) return;
    ui::BusyCursor busy;
    if (TData1->rowCount() == 0) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    const int position = TData1->position();
    cmdChange1->setEnabled(false);
    openOrderLineBomWindow(kOrderLineBomRowWindow, {bom_, product_, parent_, QStringLiteral("E"), QString(), currentRow()},
                           this);
    cmdChange1->setEnabled(true);
    reload(position);
    Form_Activate();
}

// After a delete: on the second level the expanded product line takes its level's total;
// the order line takes its bill of materials' total (a total of 0 changes neither).
void QvCustomerProductDetail::rollUpAfterDelete(QList<QVariantHash>& rows) {
    if (bom_->depth == 2 && !parent_.isEmpty()) {
        const Money level = RollUpBOM(rows, product_);
        if (level != Money()) OrderLineBom::setProductLinePrice(rows, parent_, product_, level);
    }
}

void QvCustomerProductDetail::cmdDelete1_Click() {
    if (!mayEdit(cmdDelete1)) return;
    ui::BusyCursor busy;
    ui::NormalCursor normal;
    if (TData1->rowCount() == 0) {
        ui::msg(QStringLiteral("Nothing to Delete!"));
        return;
    }
    if (!ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"))) return;
    const QVariantHash gone = currentRow();
    const QString top = bom_->topProduct();
    Money line;
    try {
        bom_->change(
            [&](QList<QVariantHash>& rows) {
                const QSet<QString> before = reachableProducts(rows, top);
                rows.removeIf([&](const QVariantHash& row) {
                    return isLine(row, product_, valueText(gone.value(QStringLiteral("ComponentId"))),
                                  valueText(gone.value(QStringLiteral("Type"))));
                });
                pruneUnreached(rows, top, before);
                rollUpAfterDelete(rows);
                line = RollUpBOM(rows, top);
            },
            [&] {
                if (line != Money()) bom_->setLinePrice(line);
            });
    } catch (const std::exception& e) {
        ui::msg(orderLineBomFailure(QStringLiteral("delete"), e));
        return;
    }
    reload(TData1->rowCount());
}

void QvCustomerProductDetail::cmdDeleteBOM_Click() {
    if (!mayEdit(cmdDeleteBOM)) return;
    ui::NormalCursor normal;
    if (!ui::ask(QStringLiteral("This will remove the BOM for this product\nAre you sure?"))) return;
    const QString top = bom_->topProduct();
    try {
        bom_->change([&](QList<QVariantHash>& rows) { removeLevel(rows, top, product_); });
    } catch (const std::exception& e) {
        ui::msg(orderLineBomFailure(QStringLiteral("delete"), e));
        return;
    }
    reload();
}

void QvCustomerProductDetail::cmdReplaceBOM_Click() {
    if (!mayEdit(cmdReplaceBOM)) return;
    ui::NormalCursor normal;
    if (!ui::ask(QStringLiteral("This will replace the current BOM with the original BOM\nAre you sure?"))) return;
    const QString top = bom_->topProduct();
    short result = 0;
    try {
        bom_->change([&](QList<QVariantHash>& rows) { result = CopyBOM(rows, top, product_); });
    } catch (const BomCycleError& e) {
        result = 2;
        BomModuleNumber = data::DbError::numberOf(data::ErrorKind::Constraint);
        BomModuleText = e.message();
    }
    if (result == 1) ui::msg(QStringLiteral("No BOM Found For This Product."));
    if (result == 2) {
        ui::msg(QStringLiteral("Error Copying BOM\n%1\n%2").arg(BomModuleNumber).arg(BomModuleText));
        return;
    }
    reload();
}

// Close reprices the order line from its bill of materials; closing another way does not.
void QvCustomerProductDetail::Command1_Click() {
    if (bom_ && UserHasRight(kRight)) {
        try {
            const Money line = bom_->rollUp(bom_->topProduct());
            if (line != Money()) bom_->setLinePrice(line);
        } catch (const std::exception& e) {
            ui::msg(orderLineBomFailure(QStringLiteral("update"), e));
        }
    }
    accept();
}

}  // namespace components
