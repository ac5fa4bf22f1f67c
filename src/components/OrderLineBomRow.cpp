#include "components/OrderLineBomRow.h"

#include "common/UserRights.h"
#include "components/BomModule.h"
#include "components/BomOrderLine.h"
#include "components/BomTreeSet.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/trace/Trace.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <optional>

namespace components {

namespace {

const QString kOrderLineBomRowSource = QStringLiteral("Qv200102");
const QString kComponentId = QStringLiteral("ComponentId");
const QString kQuantity = QStringLiteral("Quantity");
const QString kPrice = QStringLiteral("Price");
const QString kExtPrice = QStringLiteral("ExtPrice");

QLineEdit* addBox(QFormLayout* form, QWidget* parent, const QString& name, const QString& label, int width = 0) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (width > 0) box->setMaxLength(width);
    form->addRow(label, box);
    return box;
}

QCheckBox* addBomRowCheck(QFormLayout* form, QWidget* parent, const QString& name, const QString& label) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    form->addRow(label, box);
    return box;
}

// An amount as the price boxes show it; empty for none.
QString amountText(const QVariant& value) { return IsBlank(value) ? QString() : moneyOfValue(value).toString(4); }
// The amount a price box holds as the number reader takes it ("1,234.50"); 0 when blank or
// refused (Save refuses such a box first).
Money amountOf(const QLineEdit* box) {
    const controls::TypedNumber typed = controls::readTypedNumber(box->text(), data::ColType::Money);
    return typed.refused() || typed.value.isNull() ? Money() : typed.value.value<Money>();
}
// The most a whole-number box of the row takes: five digits, as its keys let in.
constexpr qlonglong kLargestWhole = 99999;

// A box whose text is no number of its kind says why and takes the focus; blank is none. A
// whole-number box also refuses what its keys could not type (a sign, a sixth digit).
bool refusesNumber(QLineEdit* box, data::ColType type) {
    const controls::TypedNumber typed = controls::readTypedNumber(box->text(), type);
    QString refusal = typed.refusal;
    const bool whole = type == data::ColType::Int32;
    if (!typed.refused() && whole && !typed.value.isNull() && (typed.value.toLongLong() < 0 || typed.value.toLongLong() > kLargestWhole))
        refusal = QStringLiteral("The value must be between 0 and %1!").arg(kLargestWhole);
    if (refusal.isEmpty()) return false;
    ui::msg(refusal);
    box->setFocus();
    return true;
}
// The whole number a box holds (0 when blank); nothing when the reader refuses its text.
std::optional<qlonglong> wholeOf(const QLineEdit* box) { return controls::typedWholeNumber(box->text()); }
QString wholeText(const QVariant& value) { return IsBlank(value) ? QString() : QString::number(qRound64(value.toDouble())); }

const ui::WindowRegistration orderLineBomRowRegistration({kOrderLineBomRowWindow, ui::WindowKind::Dialog,
                                           [] { return new QvCustomerProductDetailMaintenance; }});

}  // namespace

QvCustomerProductDetailMaintenance::QvCustomerProductDetailMaintenance(QWidget* parent) : QDialog(parent) {
    setObjectName(kOrderLineBomRowWindow);
    setWindowTitle(QStringLiteral("Customer Product BOM Maintenance"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

void QvCustomerProductDetailMaintenance::buildControls() {
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cComponentId = addBox(form, this, QStringLiteral("cComponentId"), QStringLiteral("Component/Product Id:"), 20);
    cDescription = addBox(form, this, QStringLiteral("cDescription"), QStringLiteral("Description:"), 65);
    cQuantity = addBox(form, this, QStringLiteral("cQuantity"), QStringLiteral("Quantity:"));
    cQuantity->setValidator(controls::wholeNumberKeys(cQuantity, 5));
    cPrice = addBox(form, this, QStringLiteral("cPrice"), QStringLiteral("Price:"));
    cExtPrice = addBox(form, this, QStringLiteral("cExtPrice"), QStringLiteral("Extended Price:"));
    Check1 = addBomRowCheck(form, this, QStringLiteral("Check1"), QStringLiteral("Include In NUV's:"));
    Check2 = addBomRowCheck(form, this, QStringLiteral("Check2"), QStringLiteral("Exclude From Invoice:"));
    txtBOMSeq = addBox(form, this, QStringLiteral("txtBOMSeq"), QStringLiteral("BOM SeqNo:"));
    txtBOMSeq->setValidator(controls::wholeNumberKeys(txtBOMSeq, 5));
    txtComm = addBox(form, this, QStringLiteral("txtComm"), QStringLiteral("Comments:"));
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave = new QPushButton(QStringLiteral("Save"), this));
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    buttons->addWidget(cmdExit = new QPushButton(QStringLiteral("Close"), this));
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    top->addLayout(buttons);

    connect(cQuantity, &QLineEdit::editingFinished, this, [this] { quantityChanged(); });
    connect(cPrice, &QLineEdit::editingFinished, this, [this] { priceChanged(); });
    for (QLineEdit* box : {cComponentId, cDescription, cExtPrice, txtBOMSeq, txtComm})
        connect(box, &QLineEdit::textEdited, this, [this] { RowChanged = true; });
    connect(Check1, &QCheckBox::toggled, this, [this] { RowChanged = RowChanged || !filling_; });
    connect(Check2, &QCheckBox::clicked, this,
            [this] { trace::guard(kOrderLineBomRowSource, QStringLiteral("Sub Check2_Click"), [this] { Check2_Click(); }); });
    // The double quote is kept out of the texts, as everywhere in the order rows.
    for (QLineEdit* box : {cComponentId, cDescription, txtComm})
        connect(box, &QLineEdit::editingFinished, this, [box] {
            if (box->text().contains(QLatin1Char('"')))
                box->setText(box->text().replace(QLatin1Char('"'), QLatin1Char('`')));
        });
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { trace::guard(kOrderLineBomRowSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this,
            [this] { trace::guard(kOrderLineBomRowSource, QStringLiteral("Sub cmdExit_Click"), [this] { cmdExit_Click(); }); });
}

void QvCustomerProductDetailMaintenance::takeRequest(const OrderLineBomRequest& request) { request_ = request; }

void QvCustomerProductDetailMaintenance::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    ui::NormalCursor normal;
}

// Without the line, or without the right OrderBOMS, nothing can be saved; Close stays.
void QvCustomerProductDetailMaintenance::Form_Load() {
    RowChanged = false;
    cmdSave->setEnabled(request_.bom && UserHasRight(QStringLiteral("OrderBOMS")));
    if (request_.bom) fill();
}

void QvCustomerProductDetailMaintenance::fill() {
    filling_ = true;
    const QVariantHash& row = request_.row;
    if (request_.mode == QLatin1String("E")) {
        cComponentId->setText(valueText(row.value(kComponentId)).trimmed());
        cDescription->setText(valueText(row.value(QStringLiteral("Description"))));
        cQuantity->setText(wholeText(row.value(kQuantity)));
        cPrice->setText(amountText(row.value(kPrice)));
        cExtPrice->setText(amountText(row.value(kExtPrice)));
        Check1->setChecked(row.value(QStringLiteral("NUV")).toInt() != 0);
        Check2->setChecked(row.value(QStringLiteral("Invoice")).toInt() != 0);
        txtBOMSeq->setText(wholeText(row.value(QStringLiteral("BOMSeq"))));
        txtComm->setText(valueText(row.value(QStringLiteral("Comments"))));
    } else {
        const bool product = request_.lineType == QLatin1String("P");
        cComponentId->setText(valueText(row.value(product ? QStringLiteral("ProductIdentifier") : kComponentId)).trimmed());
        cDescription->setText(valueText(row.value(QStringLiteral("Description"))));
        cPrice->setText(product ? moneyOrZero(row.value(kPrice)).toString(4) : QString());
        cQuantity->setText(QStringLiteral("0"));
        Check1->setChecked(true);
        Check2->setChecked(false);
    }
    lastQuantity_ = cQuantity->text();
    lastPrice_ = cPrice->text();
    filling_ = false;
}

bool QvCustomerProductDetailMaintenance::isComponentLine() const {
    const QString type =
        request_.mode == QLatin1String("A") ? request_.lineType : valueText(request_.row.value(QStringLiteral("Type")));
    return type.trimmed().toUpper() == QLatin1String("C");
}

// A component's new quantity is priced from the customer's breaks: a block price is the
// whole quantity's charge. A unit price other than 0 then sets the extended price.
void QvCustomerProductDetailMaintenance::quantityChanged() {
    if (cQuantity->text() == lastQuantity_) return;
    lastQuantity_ = cQuantity->text();
    RowChanged = true;
    // A refused quantity prices nothing: the box says why and keeps what was typed.
    if (refusesNumber(cQuantity, data::ColType::Int32)) return;
    const int quantity = int(wholeOf(cQuantity).value_or(0));
    if (isComponentLine()) {
        QString type;
        const Money amount = CalcComponentPrice(cComponentId->text().trimmed(), quantity, &type);
        if (type == QLatin1String("B")) {
            cPrice->setText(Money().toString(4));
            cExtPrice->setText(amount.toString(4));
        } else {
            cPrice->setText(amount.toString(4));
        }
        lastPrice_ = cPrice->text();
    }
    const Money price = amountOf(cPrice);
    if (price != Money()) cExtPrice->setText((price * double(quantity)).toString(4));
}

void QvCustomerProductDetailMaintenance::priceChanged() {
    if (cPrice->text() == lastPrice_) return;
    lastPrice_ = cPrice->text();
    RowChanged = true;
    const Money price = amountOf(cPrice);
    const std::optional<qlonglong> quantity = wholeOf(cQuantity);
    if (price != Money() && quantity) cExtPrice->setText((price * double(*quantity)).toString(4));
}

void QvCustomerProductDetailMaintenance::Check2_Click() {
    RowChanged = true;
    const std::optional<qlonglong> quantity = wholeOf(cQuantity);
    if (Check2->isChecked())
        cExtPrice->setText(Money().toString(4));
    else if (quantity) cExtPrice->setText((amountOf(cPrice) * double(*quantity)).toString(4));
    ui::NormalCursor normal;
}

// The row as it is written: what the boxes hold over the row as it was (the columns the
// window does not show keep their values), keyed to the level shown.
QVariantHash QvCustomerProductDetailMaintenance::rowValues() const {
    const bool add = request_.mode == QLatin1String("A");
    QVariantHash row;
    if (!add) {
        for (const QVariantHash& r : request_.bom->rows())
            if (isLine(r, request_.product, valueText(request_.row.value(kComponentId)),
                       valueText(request_.row.value(QStringLiteral("Type")))))
                row = r;
    }
    const bool product = add && request_.lineType == QLatin1String("P");
    row.insert(QStringLiteral("ProductIdentifier"), request_.product);
    if (add) {
        row.insert(QStringLiteral("RevisionNumber"), request_.bom->revisionOf(request_.product));
        row.insert(QStringLiteral("Type"), request_.lineType);
        row.insert(kComponentId,
                   valueText(request_.row.value(product ? QStringLiteral("ProductIdentifier") : kComponentId)).trimmed());
        if (product)
            row.insert(QStringLiteral("ComponentRev"),
                       valueText(request_.row.value(QStringLiteral("RevisionNumber"))).trimmed());
    } else {
        row.insert(kComponentId, cComponentId->text().trimmed());
    }
    row.insert(QStringLiteral("Description"), cDescription->text());
    row.insert(kQuantity, QVariant::fromValue(Money::fromWhole(wholeOf(cQuantity).value_or(0))));
    row.insert(QStringLiteral("NUV"), Check1->isChecked() ? 1 : 0);
    row.insert(QStringLiteral("Invoice"), Check2->isChecked() ? 1 : 0);
    row.insert(kPrice, cPrice->text().trimmed().isEmpty() ? QVariant() : QVariant::fromValue(amountOf(cPrice)));
    row.insert(kExtPrice, cExtPrice->text().trimmed().isEmpty() ? QVariant() : QVariant::fromValue(amountOf(cExtPrice)));
    row.insert(QStringLiteral("BOMSeq"), int(wholeOf(txtBOMSeq).value_or(0)));
    row.insert(QStringLiteral("Comments"), txtComm->text());
    return row;
}

void QvCustomerProductDetailMaintenance::cmdSave_Click() {
    if (!cmdSave->isEnabled() || !request_.bom || !UserHasRight(QStringLiteral("OrderBOMS"))) return;
    ui::BusyCursor busy;
    ui::NormalCursor normal;
    // An order line's rows hold 120 characters of comments: a longer comment is refused, not cut.
    if (txtComm->text().size() > kOrderBomCommentWidth) {
        ui::msg(QStringLiteral("The comments of an order line's BOM can hold at most %1 characters.")
                    .arg(kOrderBomCommentWidth));
        return;
    }
    if (refusesNumber(cQuantity, data::ColType::Int32) || refusesNumber(txtBOMSeq, data::ColType::Int32) ||
        refusesNumber(cPrice, data::ColType::Money) || refusesNumber(cExtPrice, data::ColType::Money))
        return;
    const QVariantHash row = rowValues();
    const bool add = request_.mode == QLatin1String("A");
    const QString id = valueText(row.value(kComponentId)), type = valueText(row.value(QStringLiteral("Type")));
    // A component id typed over another must not make the level hold one line twice.
    if (!add && !sameProduct(id, valueText(request_.row.value(kComponentId))) &&
        request_.bom->holds(request_.product, id, type)) {
        ui::msg(kDuplicateLineMessage);
        return;
    }
    save();
}

void QvCustomerProductDetailMaintenance::save() {
    const QVariantHash row = rowValues();
    const bool add = request_.mode == QLatin1String("A");
    const QString top = request_.bom->topProduct();
    const QString id = valueText(row.value(kComponentId));
    short copied = 0;
    Money line;
    try {
        request_.bom->change(
            [&](QList<QVariantHash>& rows) {
                if (add) {
                    // A product the line already holds elsewhere keeps its rows.
                    const bool held =
                        std::any_of(rows.begin(), rows.end(), [&](const QVariantHash& r) { return isOfLevel(r, id); });
                    rows << row;
                    if (request_.lineType == QLatin1String("P") && !held) copied = CopyBOM(rows, top, id);
                } else {
                    for (QVariantHash& r : rows)
                        if (isLine(r, request_.product, valueText(request_.row.value(kComponentId)),
                                   valueText(request_.row.value(QStringLiteral("Type")))))
                            r = row;
                }
                if (!RowChanged) return;
                if (request_.bom->depth == 2 && !request_.parent.isEmpty()) {
                    const Money level = RollUpBOM(rows, request_.product);
                    if (level != Money()) OrderLineBom::setProductLinePrice(rows, request_.parent, request_.product, level);
                }
                line = RollUpBOM(rows, top).rounded(2);
            },
            [&] {
                if (line != Money()) request_.bom->setLinePrice(line);
            });
    } catch (const std::exception& e) {
        ui::msg(orderLineBomFailure(add ? QStringLiteral("add") : QStringLiteral("update"), e));
        reject();
        return;
    }
    if (copied == 1) ui::msg(QStringLiteral("No BOM Found For This Product."));
    if (copied == 2) ui::msg(QStringLiteral("Error Copying BOM\n%1\n%2").arg(BomModuleNumber).arg(BomModuleText));
    accept();
}

void QvCustomerProductDetailMaintenance::cmdExit_Click() { reject(); }

}  // namespace components
