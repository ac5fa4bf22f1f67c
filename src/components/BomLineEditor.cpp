#include "components/BomLineEditor.h"

#include "components/BomWorkingSet.h"

#include "common/OrderBoms.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OrderColumns.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/OverflowError.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <optional>

namespace components {

namespace {

const QString kComponentTitle = QStringLiteral("Component Validiation");
const QString kProductTitle = QStringLiteral("Product Validiation");

std::optional<double> numberOf(const QString& text) {
    // As every number box reads it: "nan", "inf" and "12,50" are not numbers here.
    const controls::TypedNumber n = controls::readTypedNumber(text, data::ColType::Double);
    if (n.refused() || n.value.isNull()) return std::nullopt;
    return n.value.toDouble();
}

QString numberText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toString();
    return plainDecimalText(v.toDouble());
}

// The width of a line's comments in an order line's BOM rows.
int orderCommentsWidth() {
    for (const data::Column& c : database::qvDetailValueColumns())
        if (c.name == QLatin1String("Comments")) return c.size;
    return 0;
}

QLineEdit* addText(QFormLayout* form, QWidget* parent, const QString& name, const QString& label, int width = 0) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (width > 0) edit->setMaxLength(width);
    form->addRow(label, edit);
    return edit;
}

QCheckBox* addBomLineCheck(QFormLayout* form, QWidget* parent, const QString& name, const QString& label) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    form->addRow(label, box);
    return box;
}

}  // namespace

BomLineRequest BomLineRequest::fromSession(const data::Recordset& lines) {
    const BomTreeHandOver& bom = Session::instance().bomTree();
    BomLineRequest r;
    r.lines = lines;
    r.mode = bom.BomLineEditMode;
    r.lineType = bom.BomLineType;
    r.orderId = bom.BomOrderId;
    r.productId = bom.BomProductId;
    r.parentId = bom.BomComponentFilter;
    r.parentRev = bom.BomRevisionFilter;
    return r;
}

BomLineRequest BomLineRequest::fromOpenWindows() {
    controls::DataControl* working = nullptr;
    for (const QString& window : {QStringLiteral("CustBOMTree"), QStringLiteral("CustomerBOMs")})
        if (QWidget* open = ui::WindowRegistry::find(window))
            if ((working = open->findChild<controls::DataControl*>(QStringLiteral("datWorkingCustomerProductDetail")))) break;
    BomLineRequest r = fromSession(working ? working->recordset() : data::Recordset());
    if (working) r.changed = [control = QPointer<controls::DataControl>(working)] {
        if (control) control->rowsChanged();
    };
    const bool product = r.lineType == QLatin1String("P");
    if (QWidget* picker = ui::WindowRegistry::find(product ? kProductPickerWindow : kComponentPickerWindow))
        if (auto* list = picker->findChild<controls::DataControl*>(product ? QStringLiteral("datProducts")
                                                                           : QStringLiteral("datComponents")))
            if (list->rowCount() > 0 && list->position() >= 0) r.picked = bomRowValues(list->recordset());
    return r;
}

bool EditBomLine(const BomLineRequest& request, QWidget* parent) {
    const QPointer<QWidget> window(ui::WindowRegistry::create(kBomLineEditorWindow));
    auto* editor = dynamic_cast<BOMComponentEditUpdate*>(window.data());
    bool saved = false;
    if (editor) {
        if (parent) editor->setParent(parent, editor->windowFlags());
        editor->setRequest(request);
        saved = ui::ModalRunner::exec(editor) == QDialog::Accepted;
    }
    delete window.data();  // unless it deleted itself on closing
    return saved;
}

BOMComponentEditUpdate::BOMComponentEditUpdate(QWidget* parent) : QDialog(parent) {
    setObjectName(kBomLineEditorWindow);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    buildControls();
}

void BOMComponentEditUpdate::buildControls() {
    auto* form = new QFormLayout;
    txtComponentId_ = addText(form, this, QStringLiteral("txtComponentId"), QStringLiteral("Component Id:"));
    txtComponentId_->setReadOnly(true);
    txtDescription_ = addText(form, this, QStringLiteral("txtDescription"), QStringLiteral("Description:"), 65);
    txtQuantity_ = addText(form, this, QStringLiteral("txtQuantity"), QStringLiteral("Quantity:"));
    txtBOMSeq_ = addText(form, this, QStringLiteral("txtBOMSeq"), QStringLiteral("BOM Seq:"));
    txtPrice_ = addText(form, this, QStringLiteral("txtPrice"), QStringLiteral("Price:"));
    chkNUV_ = addBomLineCheck(form, this, QStringLiteral("chkNUV"), QStringLiteral("Include In NUV's:"));
    chkInvoice_ = addBomLineCheck(form, this, QStringLiteral("chkInvoice"), QStringLiteral("Exclude From Invoice:"));
    chkOverridePrice_ = new QCheckBox(this);
    chkOverridePrice_->setObjectName(QStringLiteral("chkOverridePrice"));
    lblOverridePrice_ = new QLabel(QStringLiteral("Override Price:"), this);
    lblOverridePrice_->setObjectName(QStringLiteral("lblOverridePrice"));
    form->addRow(lblOverridePrice_, chkOverridePrice_);
    txtComments_ = addText(form, this, QStringLiteral("txtComments"), QStringLiteral("Comments:"), 250);

    cmdSave_ = new QPushButton(QStringLiteral("Save"), this);
    cmdSave_->setObjectName(QStringLiteral("cmdSave"));
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void BOMComponentEditUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!hasRequest_) setRequest(BomLineRequest::fromOpenWindows());
}

void BOMComponentEditUpdate::setRequest(const BomLineRequest& request) {
    hasRequest_ = true;
    request_ = request;
    const data::Recordset& lines = request_.lines;
    if (!lines.isOpen() ||
        (request_.mode != QLatin1String("A") && (lines.isEmpty() || lines.bof() || lines.eof()))) {
        cmdSave_->setEnabled(false);
        return;
    }
    const bool product = request_.mode == QLatin1String("E")
                             ? valueText(request_.lines.value(QStringLiteral("Type"))).trimmed() == QLatin1String("P")
                             : request_.lineType == QLatin1String("P");
    const bool add = request_.mode == QLatin1String("A");
    setWindowTitle(product ? (add ? QStringLiteral("Add Product to BOM") : QStringLiteral("Edit BOM Product"))
                           : (add ? QStringLiteral("Add Component to BOM") : QStringLiteral("Edit BOM Component")));
    if (add)
        fillFromPick();
    else
        fillFromRow();
    lblOverridePrice_->setVisible(!isCatalogue());
    chkOverridePrice_->setVisible(!isCatalogue());
    // A catalogue bill of materials is changed at its top product's level only, and only
    // by users who may change bills of materials.
    const bool readOnly =
        isCatalogue() && (bomProductKey(request_.parentId) != bomProductKey(request_.productId) ||
                          !UserHasRight(QStringLiteral("ProductBOMS")));
    cmdSave_->setEnabled(!readOnly);
}

void BOMComponentEditUpdate::fillFromPick() {
    const QVariantHash& p = request_.picked;
    start_.clear();
    start_.insert(QStringLiteral("ProductIdentifier"), request_.parentId);
    start_.insert(QStringLiteral("RevisionNumber"), request_.parentRev);
    start_.insert(QStringLiteral("Quantity"), 1.0);
    if (request_.lineType == QLatin1String("P")) {
        start_.insert(QStringLiteral("ComponentId"), p.value(QStringLiteral("ProductIdentifier")));
        start_.insert(QStringLiteral("ComponentRev"), p.value(QStringLiteral("RevisionNumber")));
        start_.insert(QStringLiteral("Description"), p.value(QStringLiteral("Description")));
        start_.insert(QStringLiteral("Price"), QVariant::fromValue(moneyOfValue(p.value(QStringLiteral("Price")))));
        start_.insert(QStringLiteral("BOMSeq"), 0);
        start_.insert(QStringLiteral("Type"), QStringLiteral("P"));
    } else {
        start_.insert(QStringLiteral("ComponentId"), p.value(QStringLiteral("ComponentId")));
        start_.insert(QStringLiteral("Description"), p.value(QStringLiteral("Description")));
        start_.insert(QStringLiteral("BOMSeq"), p.value(QStringLiteral("DefaultBOMSeq")));
        start_.insert(QStringLiteral("Price"), QVariant::fromValue(moneyOfValue(p.value(QStringLiteral("BaselinePrice")))));
        start_.insert(QStringLiteral("Cost"), QVariant::fromValue(moneyOfValue(p.value(QStringLiteral("TolvaneTechCost")))));
        start_.insert(QStringLiteral("Type"), QStringLiteral("C"));
    }
    start_.insert(QStringLiteral("OrigPrice"), start_.value(QStringLiteral("Price")));
    fillFromRow();
}

// Shows start_ (a change: the current working row).
void BOMComponentEditUpdate::fillFromRow() {
    if (request_.mode != QLatin1String("A")) start_ = bomRowValues(request_.lines);
    txtComponentId_->setText(valueText(start_.value(QStringLiteral("ComponentId"))).trimmed());
    txtDescription_->setText(valueText(start_.value(QStringLiteral("Description"))).trimmed());
    txtQuantity_->setText(numberText(start_.value(QStringLiteral("Quantity"))));
    txtBOMSeq_->setText(numberText(start_.value(QStringLiteral("BOMSeq"))));
    txtPrice_->setText(numberText(start_.value(QStringLiteral("Price"))));
    chkNUV_->setChecked(start_.value(QStringLiteral("NUV")).toInt() != 0);
    chkInvoice_->setChecked(start_.value(QStringLiteral("Invoice")).toInt() != 0);
    chkOverridePrice_->setChecked(start_.value(QStringLiteral("OverridePrice")).toInt() != 0);
    txtComments_->setText(valueText(start_.value(QStringLiteral("Comments"))));
}

void BOMComponentEditUpdate::cmdCancel_Click() { reject(); }

void BOMComponentEditUpdate::cmdSave_Click() {
    if (!cmdSave_->isEnabled()) return;
    ui::BusyCursor busy;
    try {
        save();
    } catch (const data::DbError& e) {
        ui::msg(QStringLiteral("An error occured while saving the component.  Please ") + QStringLiteral("try again.  Error ") +
                QString::number(e.number()) + QStringLiteral(": ") + e.description());
    }
}

bool BOMComponentEditUpdate::validate(double& quantity, int& bomSeq) {
    const std::optional<double> q = numberOf(txtQuantity_->text());
    if (!q) {
        ui::msg(QStringLiteral("The Quantity must be numeric. ") + QStringLiteral("Please enter a number."), ui::MessageIcon::None,
                kComponentTitle);
        return false;
    }
    if (*q <= 0) {
        ui::msg(QStringLiteral("The Quantity must be greater than zero. ") + QStringLiteral("Please enter a number larger than zero."),
                ui::MessageIcon::None, kComponentTitle);
        return false;
    }
    const std::optional<double> seq = numberOf(txtBOMSeq_->text());
    if (!seq) {
        ui::msg(QStringLiteral("The BOM Sequence must be numeric. ") + QStringLiteral("Please enter a number."),
                ui::MessageIcon::None, kComponentTitle);
        return false;
    }
    if (*seq < 0) {
        ui::msg(QStringLiteral("The BOM Sequence must be greater than or equal to zero. ") +
                    QStringLiteral("Please enter a number larger than or equal to zero."),
                ui::MessageIcon::None, kComponentTitle);
        return false;
    }
    if (*seq != std::floor(*seq) || *seq > std::numeric_limits<qint32>::max()) {
        ui::msg(QStringLiteral("The BOM Sequence must be a whole number from 0 to %1.").arg(std::numeric_limits<qint32>::max()),
                ui::MessageIcon::None, kComponentTitle);
        return false;
    }
    // The price must be an amount, and price and cost times the quantity must stay amounts.
    // An amount with more places than money keeps is refused, never rounded.
    const controls::TypedNumber typedPrice = controls::readTypedNumber(txtPrice_->text(), data::ColType::Money);
    const std::optional<Money> price =
        typedPrice.refused() ? std::nullopt : std::optional<Money>(typedPrice.value.isNull() ? Money() : typedPrice.value.value<Money>());
    if (!price) {
        ui::msg(QStringLiteral("The Price must be an amount. Please enter a number such as 12.50."), ui::MessageIcon::None,
                kComponentTitle);
        return false;
    }
    try {
        (void)(*price * *q);
        (void)(moneyOfValue(start_.value(QStringLiteral("Cost"))) * *q);
    } catch (const OverflowError&) {
        ui::msg(QStringLiteral("The Quantity is too large for this price. Please enter a smaller number."), ui::MessageIcon::None,
                kComponentTitle);
        return false;
    }
    // An order line's rows hold shorter comments than the catalogue's: refused, never cut.
    const int width = orderCommentsWidth();
    if (!isCatalogue() && width > 0 && txtComments_->text().size() > width) {
        ui::msg(QStringLiteral("The comments of an order line's BOM can hold at most %1 characters.").arg(width),
                ui::MessageIcon::None, kComponentTitle);
        return false;
    }
    quantity = *q;
    bomSeq = static_cast<int>(*seq);
    return true;
}

// A new product line: refuses the top product, a product already a line of the working
// set, and a product whose own bill of materials holds such a product or itself. Gives the
// rows of its bill of materials otherwise.
bool BOMComponentEditUpdate::refuseDuplicateProduct(QList<QVariantHash>& subRows) {
    const QString product = valueText(start_.value(QStringLiteral("ComponentId")));
    QSet<QString> taken{bomProductKey(request_.productId)};
    data::Recordset walk = request_.lines.clone();
    for (walk.moveFirst(); !walk.eof(); walk.moveNext())
        taken.insert(bomProductKey(valueText(walk.value(QStringLiteral("ComponentId")))));
    const common::LineBom bom = common::expandProductBom(product, common::catalogueBomReader(Session::instance().currentCustomer()));
    if (!bom.cycles.isEmpty()) {
        ui::msg(common::bomCycleMessage(product, bom), ui::MessageIcon::None, kProductTitle);
        return true;
    }
    bool duplicate = taken.contains(bomProductKey(product));
    for (const QVariantHash& row : bom.rows)
        if (valueText(row.value(QStringLiteral("Type"))).trimmed().toUpper() == QLatin1String("P") &&
            taken.contains(bomProductKey(valueText(row.value(QStringLiteral("ComponentId"))))))
            duplicate = true;
    if (duplicate) {
        ui::msg(QStringLiteral("Duplicate products are not allowed in the same BOM."), ui::MessageIcon::None, kProductTitle);
        return true;
    }
    subRows = bom.rows;
    return false;
}

QVariantHash BOMComponentEditUpdate::lineValues(double quantity, int bomSeq) const {
    QVariantHash row = start_;
    const Money price = Money::parse(txtPrice_->text().trimmed()).value_or(Money());
    const Money cost = moneyOfValue(start_.value(QStringLiteral("Cost")));
    row.insert(QStringLiteral("Description"), txtDescription_->text());
    row.insert(QStringLiteral("Quantity"), quantity);
    row.insert(QStringLiteral("BOMSeq"), bomSeq);
    row.insert(QStringLiteral("Price"), QVariant::fromValue(price));
    const Money quantityAmount = moneyOrZero(quantity);
    row.insert(QStringLiteral("ExtPrice"), QVariant::fromValue(exactProduct(price, quantityAmount)));
    row.insert(QStringLiteral("ExtCost"), QVariant::fromValue(exactProduct(cost, quantityAmount)));
    row.insert(QStringLiteral("NUV"), chkNUV_->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("Invoice"), chkInvoice_->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("Comments"), txtComments_->text());
    if (!isCatalogue()) row.insert(QStringLiteral("OverridePrice"), chkOverridePrice_->isChecked() ? 1 : 0);
    return row;
}

void BOMComponentEditUpdate::save() {
    double quantity = 0;
    int bomSeq = 0;
    if (!validate(quantity, bomSeq)) return;
    const bool add = request_.mode == QLatin1String("A");
    QList<QVariantHash> subRows;
    if (add && request_.lineType == QLatin1String("P") && refuseDuplicateProduct(subRows)) return;
    const QVariantHash row = lineValues(quantity, bomSeq);
    if (add) {
        // The sub-product's rows first, so the set ends on the new line.
        for (const QVariantHash& sub : subRows) {
            QVariantHash r = sub;
            r.remove(QStringLiteral("KeyNo"));
            appendBomRow(request_.lines, r);
        }
        appendBomRow(request_.lines, row);
    } else {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (request_.lines.hasField(it.key())) request_.lines.setValue(it.key(), it.value());
        request_.lines.update();
    }
    if (request_.changed) request_.changed();
    Session::instance().bomTree().BomLineEditMode = QStringLiteral(".");
    accept();
}

namespace {
const ui::WindowRegistration lineEditor(
    {kBomLineEditorWindow, ui::WindowKind::Dialog, [] { return new BOMComponentEditUpdate; }, {}});
}  // namespace

}  // namespace components
