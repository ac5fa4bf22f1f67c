// The distribution-charge ranges of an account, one order type at a time, and their editor
// `DistributionChargesEdit` ("Add Charges" / "Charges Update"). The editor validates on
// Save (ChargeRangeRules.h), refuses a range that overlaps a stored one of the same
// account, order type and charge code, writes through the list, rebuilds the list's
// charge-code list and, after an add, puts the list on the new range.

#include "customers/AccountLists.h"
#include "customers/ChargeRangeRules.h"

#include "common/lists/CodeEditor.h"
#include "common/lists/CodeListPane.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {
namespace {

using data::q;

QString chargeText(const char* text) { return QString::fromLatin1(text); }

const QString kAll = QStringLiteral("ALL");
const QString kDistributionChargesEditMode = QStringLiteral("DistChargeEditMode");

QComboBox* orderTypeChooser(const QWidget* inside) { return inside->window()->findChild<QComboBox*>(chargeText("cboChargeOrderType")); }
QComboBox* codeList(const QWidget* inside) { return inside->window()->findChild<QComboBox*>(chargeText("cboCharges")); }

QString chosenOrderType(const QWidget* inside) {
    QComboBox* c = orderTypeChooser(inside);
    return c ? c->currentData().toString() : QString();
}

// The ranges of the chosen order type (and of the chosen charge code unless "ALL").
void openRanges(common::lists::CodeListPane& list) {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 AND %3 = ?")
                      .arg(q(chargeText("Distrib Charges")), CustomerKey::where(), q(chargeText("OrderType")));
    QVariantList params = hostAccount(&list).values() << chosenOrderType(&list);
    QComboBox* codeBox = codeList(&list);
    if (codeBox && codeBox->currentIndex() > 0) {
        sql += QStringLiteral(" AND %1 = ?").arg(q(chargeText("DistChargeCode")));
        params << codeBox->currentText();
    }
    sql += QStringLiteral(" ORDER BY %1, %2, %3").arg(q(chargeText("DistChargeCode")), q(chargeText("StartQty")), q(chargeText("AutoId")));
    list.dataControl()->setRecordset(data::OpenRecordset(sql, QString(), params));
}

// "ALL" and the charge codes in use for the order type (blank codes are not listed).
void rebuildCodeList(QComboBox* codeBox, const CustomerKey& key, const QString& orderType) {
    const QSignalBlocker quiet(codeBox);
    const QString chosen = codeBox->currentText();
    codeBox->clear();
    codeBox->addItem(kAll);
    const QString sql =
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 AND %4 = ? AND %1 <> '' ORDER BY %1")
            .arg(q(chargeText("DistChargeCode")), q(chargeText("Distrib Charges")), CustomerKey::where(), q(chargeText("OrderType")));
    data::Recordset rs = data::MainConnection().select(sql, key.values() << orderType, QString(), true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) codeBox->addItem(rs.value(0).toString());
    codeBox->setCurrentIndex(qMax(0, codeBox->findText(chosen)));  // the list stays narrowed as it was
}

controls::DataControl* listOf(const QString& name, QWidget* parent, const QList<data::FieldInfo>& fields,
                              const QList<QVariantList>& rows) {
    auto* dc = new controls::DataControl(parent);
    dc->setObjectName(name);
    dc->hide();
    dc->setRowArray(fields, rows);
    return dc;
}

controls::DataCombo* boundCombo(common::lists::CodeEditor& e, const char* name, controls::DataControl* rows, const char* shown,
                                const char* code, const char* field) {
    auto* combo = new controls::DataCombo(&e);
    combo->setObjectName(chargeText(name));
    combo->setRowSource(rows, chargeText(shown), chargeText(code));
    combo->bind(e.workingCopy(), chargeText(field));
    return combo;
}

void placeAt(common::lists::CodeEditor& e, int row, const char* label, QWidget* w) {
    auto* grid = qobject_cast<QGridLayout*>(e.layout());
    grid->addWidget(new QLabel(chargeText(label), &e), row, 2);
    grid->addWidget(w, row, 3);
}

// The order type, charge code and range type lists.
void distributionChargesEditorBuilt(common::lists::CodeEditor& e) {
    const CustomerKey key = hostAccount(e.listPane());
    auto* types = new controls::DataControl(&e);
    types->setObjectName(chargeText("TData2"));
    types->hide();
    types->setRecordset(data::OpenRecordset(
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4")
            .arg(q(chargeText("Order Types")), CustomerKey::where(), q(chargeText("Description")), q(chargeText("OrdTyp"))),
        QString(), key.values()));
    placeAt(e, 0, "OrderType:", boundCombo(e, "cOrderType", types, "Description", "OrdTyp", "OrderType"));

    const QList<data::FieldInfo> codeFields = {controls::workField(chargeText("Code"))};
    QList<QVariantList> codeRows = {{chargeText(" ")}};
    data::Recordset rs =
        data::MainConnection().select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                                          .arg(q(chargeText("Code")), q(chargeText("NonStandDistChargeCodes")), CustomerKey::where()),
                                      key.values(), QString(), true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) codeRows << QVariantList{rs.value(0).toString()};
    auto* codeBox =
        boundCombo(e, "cboDistChCode", listOf(chargeText("TDataCodes"), &e, codeFields, codeRows), "Code", "Code", "DistChargeCode");
    placeAt(e, 1, "Distribution Charge Code:", codeBox);
    codeBox->setEnabled(e.adding());  // an edited range keeps its charge code

    const QList<data::FieldInfo> pickFields = {controls::workField(chargeText("Code")), controls::workField(chargeText("Text"))};
    QList<QVariantList> pickRows;
    for (const data::PickItem& p : data::ParsePickList(chargeText("N|Y~B|Block~E|Each~P|Percent")))
        pickRows << QVariantList{p.code, p.text};
    if (auto* minimum = qobject_cast<QAbstractButton*>(e.input(chargeText("chkMinimumAmount"))))
        minimum->setText(chargeText("Minimum Amount"));
    if (auto* perItem = e.input(chargeText("txtPAmount"))) {
        auto* grid = qobject_cast<QGridLayout*>(e.layout());
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(perItem), &row, &column, &rows, &columns);
        grid->addWidget(new QLabel(chargeText("Per Item"), &e), row, 2);
    }
    placeAt(e, 2, "Range Type:",
            boundCombo(e, "cRangeType", listOf(chargeText("TDataRangeTypes"), &e, pickFields, pickRows), "Text", "Code", "RangeType"));
}

// A new range: zero quantities and amount, no minimum, the host's order type; every range
// belongs to the account of the list.
void distributionChargesStamp(common::lists::CodeEditor& e, bool adding) {
    controls::DataControl* w = e.workingCopy();
    const CustomerKey key = hostAccount(e.listPane());
    w->setValue(chargeText("CustomerId"), key.customerId);
    w->setValue(chargeText("Division"), key.division);
    w->setValue(chargeText("Department"), key.department);
    if (!adding) return;
    for (const char* f : {"StartQty", "EndQty"}) w->setValue(chargeText(f), chargeText("0"));
    w->setValue(chargeText("Amount"), QVariant::fromValue(Money()));
    w->setValue(chargeText("MinimumAmount"), false);
    w->setValue(chargeText("OrderType"), Session::instance().distCharge().DistChargeOrderType);
}

QWidget* focusOf(common::lists::CodeEditor& e, RangeFocus f) {
    switch (f) {
        case RangeFocus::Start:
            return e.input(chargeText("StartQty"));
        case RangeFocus::End:
            return e.input(chargeText("EndQty"));
        case RangeFocus::Amount:
            return e.input(chargeText("Amount"));
        case RangeFocus::RangeType:
            return e.findChild<QWidget*>(chargeText("cRangeType"));
        case RangeFocus::Unchanged: break;
    }
    return nullptr;
}

bool refuse(common::lists::CodeEditor& e, const RangeRefusal& r) {
    ui::msg(r.message);
    if (r.clearPackaging) {
        e.workingCopy()->setValue(chargeText("pAmount"), QVariant::fromValue(Money()));
        e.workingCopy()->loadInputs(chargeText("pAmount"));
    }
    if (QWidget* w = focusOf(e, r.focus)) w->setFocus();
    return false;
}

Money moneyOf(const QVariant& v) { return v.isNull() ? Money() : v.value<Money>(); }

bool validate(common::lists::CodeEditor& e) {
    std::optional<double> quantities[2];
    const char* names[2] = {"StartQty", "EndQty"};
    for (int i = 0; i < 2; ++i) {
        const QString text = e.inputText(chargeText(names[i]));
        quantities[i] = parseQuantity(text);
        if (!quantities[i])
            return refuse(e, RangeRefusal{quantityRefusal(text), i == 0 ? RangeFocus::Start : RangeFocus::End});
    }
    controls::DataControl* w = e.workingCopy();
    RangeValues v;
    v.rangeType = valueText(w->value(chargeText("RangeType")));
    v.minimum = w->value(chargeText("MinimumAmount")).toBool();
    v.chargeCode = valueText(w->value(chargeText("DistChargeCode")));
    v.start = *quantities[0];
    v.end = *quantities[1];
    v.amount = moneyOf(w->value(chargeText("Amount")));
    v.packaging = moneyOf(w->value(chargeText("pAmount")));
    if (auto r = checkRange(v)) return refuse(e, *r);
    const QVariant self = e.adding() ? QVariant() : e.listData()->value(chargeText("AutoId"));
    const bool ship = v.chargeCode.trimmed().compare(chargeText("SHIP"), Qt::CaseInsensitive) == 0;
    const auto near =
        rangesNear(hostAccount(e.listPane()), valueText(w->value(chargeText("OrderType"))), v.chargeCode.trimmed(), v.start, v.end, self);
    if (auto r = overlapRefusal(v.start, v.end, ship, near)) return refuse(e, *r);
    w->setValue(chargeText("StartQty"), plainDecimalText(v.start));
    w->setValue(chargeText("EndQty"), plainDecimalText(v.end));
    return true;
}

bool distributionChargesSaved(common::lists::CodeEditor& e, bool added) {
    QWidget* host = e.listPane();
    if (QComboBox* codeBox = codeList(host)) rebuildCodeList(codeBox, hostAccount(host), chosenOrderType(host));
    if (added && e.listData()->position() < 0) e.listData()->moveFirst();
    return false;
}

common::lists::CodeTable rangeTable() {
    common::lists::CodeTable t;
    t.table = chargeText("Distrib Charges");
    t.scope = common::lists::Scope::Global;  // the account's own key, set by the hooks
    t.codeField = chargeText("StartQty");
    t.uniqueFields = {chargeText("OrderType"), chargeText("DistChargeCode"), chargeText("StartQty")};
    t.gridName = chargeText("tgCharges");
    t.columns = {{chargeText("Charge Code"), chargeText("DistChargeCode")},
                 {chargeText("Start"), chargeText("StartQty")},
                 {chargeText("End"), chargeText("EndQty")},
                 {chargeText("Range Type"), chargeText("RangeType")},
                 {chargeText("Amount"), chargeText("Amount"), chargeText("#,##0.00")},
                 {chargeText("Minimum"), chargeText("MinimumAmount")},
                 {chargeText("Packaging"), chargeText("pAmount"), chargeText("#,##0.00")}};
    t.dataName = chargeText("TDCharges");
    t.dataCaption = chargeText("Distribution Charges");
    t.addName = chargeText("cmdAddCharge");
    t.editName = chargeText("cmdEditCharge");
    t.deleteName.clear();
    t.addShown = true;
    t.editModeName = kDistributionChargesEditMode;
    t.editorName = chargeText("DistributionChargesEdit");
    t.editorSource = chargeText("DistributionChargesEdit");
    t.addCaption = chargeText("Add Charges");
    t.editCaption = chargeText("Charges Update");
    t.editorSize = QSize(345, 314);
    t.saveIsDefault = true;
    t.closeName = chargeText("cmdCancel");
    t.closeCaption = chargeText("Cancel");
    // The quantity boxes take every character typed or pasted; Save's reader refuses what
    // does not fit.
    t.inputs = {common::lists::textInput(chargeText("StartQty"), chargeText("Start Quanity:"), chargeText("StartQty"), 0),
                common::lists::textInput(chargeText("EndQty"), chargeText("End Quanity:"), chargeText("EndQty"), 0),
                common::lists::numberInput(chargeText("Amount"), chargeText("Amount:"), chargeText("Amount"),
                                           chargeText("$ ###,##0.00;;$0.00;$0.00"), chargeText("$ ###,##0.00")),
                common::lists::checkInput(chargeText("chkMinimumAmount"), QString(), chargeText("MinimumAmount")),
                common::lists::numberInput(chargeText("txtPAmount"), chargeText("Packaging:"), chargeText("pAmount"),
                                           chargeText("$ ###,##0.00"), chargeText("$ ###,##0.00"))};
    for (common::lists::EditorInput& i : t.inputs) {
        i.cleaned = false;
        i.maximum = 9999999;
    }
    t.workingCopy =
        data::workingLayout(t.table, {chargeText("CustomerId"), chargeText("Division"), chargeText("Department"), chargeText("OrderType"),
                                      chargeText("StartQty"), chargeText("EndQty"), chargeText("RangeType"), chargeText("Amount"),
                                      chargeText("MinimumAmount"), chargeText("pAmount"), chargeText("DistChargeCode")});
    // The quantities are held as typed, so that Save reads them strictly; it writes them
    // back as numbers.
    for (data::FieldInfo& f : t.workingCopy)
        if (f.name == QLatin1String("StartQty") || f.name == QLatin1String("EndQty"))
            f = controls::workField(f.name, data::ColType::LongText);
    t.failureClosesList = false;
    t.addFailureClosesList = false;
    t.hooks.openRows = openRanges;
    t.hooks.editorBuilt = distributionChargesEditorBuilt;
    t.hooks.stamp = distributionChargesStamp;
    t.hooks.validate = validate;
    t.hooks.saved = distributionChargesSaved;
    t.hooks.beforeDelete = [](common::lists::CodeListPane&) { return false; };
    return t;
}

}  // namespace

void addChargeList(common::lists::CodeEditor& accountEditor) {
    auto* box = new QGroupBox(chargeText("Distribution Charges"), &accountEditor);
    box->setObjectName(chargeText("fraCharges"));
    auto* layout = new QVBoxLayout(box);
    auto* top = new QHBoxLayout;
    auto* types = new QComboBox(box);
    types->setObjectName(chargeText("cboChargeOrderType"));
    auto* codeBox = new QComboBox(box);
    codeBox->setObjectName(chargeText("cboCharges"));
    top->addWidget(new QLabel(chargeText("Order Type:"), box));
    top->addWidget(types, 1);
    top->addWidget(new QLabel(chargeText("Charge Code:"), box));
    top->addWidget(codeBox);
    layout->addLayout(top);
    static const common::lists::CodeTable table = rangeTable();
    auto* pane = new common::lists::CodeListPane(table, box);
    pane->dataControl()->setButtonEnabled(controls::NavButton::Delete, false);
    layout->addWidget(pane);
    addAccountPanel(accountEditor, box);

    const CustomerKey key = hostAccount(&accountEditor);
    data::Recordset rs = data::MainConnection().select(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %2, %1")
            .arg(q(chargeText("OrdTyp")), q(chargeText("Description")), q(chargeText("Order Types")), CustomerKey::where()),
        key.values(), QString(), true);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        types->addItem(trimBlanks(valueText(rs.value(1))), rs.value(0).toString());
    rebuildCodeList(codeBox, key, types->currentData().toString());
    QObject::connect(types, &QComboBox::currentIndexChanged, pane, [pane, codeBox, types, key] {
        rebuildCodeList(codeBox, key, types->currentData().toString());
        pane->refresh();
    });
    QObject::connect(codeBox, &QComboBox::currentIndexChanged, pane, [pane] { pane->refresh(); });
    // Add and Edit hand the chosen order type to the editor; once it has closed (saved or
    // cancelled) no range is being edited.
    auto handOver = [types] { Session::instance().distCharge().DistChargeOrderType = types->currentData().toString(); };
    auto idle = [] { Session::instance().distCharge().DistChargeOrderType = QStringLiteral("."); };
    for (QPushButton* b : {pane->addButton(), pane->editButton()}) {
        QObject::connect(b, &QPushButton::pressed, pane, handOver);
        QObject::connect(b, &QPushButton::clicked, pane, idle);
    }
    pane->refresh();
}

}  // namespace customers
