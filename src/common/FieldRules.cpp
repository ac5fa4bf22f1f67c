#include "common/FieldRules.h"

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>

using controls::DateInput;
using controls::NumberInput;
using controls::windowControls;

FieldRuleState& fieldRules() {
    static FieldRuleState state;
    return state;
}

namespace {

QList<FieldRule> readRules(const CustomerKey& key, const QString& form) {
    const QString sql = QStringLiteral(
        "SELECT \"FormColumnName\", \"Disabled\", \"Required\" FROM \"Form_Fields_Required\" "
        "WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"FormName\" = ? ORDER BY \"AutoId\"");
    data::Recordset r = data::ConnectionSettings::instance().RunQuery(
        sql, {key.customerId.trimmed(), key.division.trimmed(), key.department.trimmed(), form.trimmed()});
    if (r.count() == 0) {
        const CustomerKey all = CustomerKey::all();
        r = data::ConnectionSettings::instance().RunQuery(sql, all.values() << form);
    }
    QList<FieldRule> rules;
    for (r.moveFirst(); !r.eof(); r.moveNext())
        rules.append({trimBlanks(valueText(r.value(0))), r.value(1).toBool(), r.value(2).toBool()});
    return rules;
}

}  // namespace

bool LoadFormFieldDefinitions(const QList<FieldRule>& rules, const QString& form) {
    FieldRuleState& s = fieldRules();
    s.FieldRuleColumns.clear();
    s.FieldRuleCaptions.clear();
    s.FieldRuleTabs.clear();
    data::Recordset defs = data::ConnectionSettings::instance().RunQuery(
        QStringLiteral("SELECT \"FormColumnName\", \"FormUserColName\", \"ssTabFieldON\" FROM \"Form_Field_Definitions\" "
                       "WHERE \"FormName\" = ?"),
        {form});
    if (defs.count() == 0) return false;
    for (const FieldRule& rule : rules) {
        const bool found = defs.find(
            [&](const data::Recordset& d) { return trimBlanks(valueText(d.value(0))).compare(rule.column, Qt::CaseInsensitive) == 0; },
            true);
        if (found) {
            s.FieldRuleColumns << trimBlanks(valueText(defs.value(0)));
            s.FieldRuleCaptions << trimBlanks(valueText(defs.value(1)));
            s.FieldRuleTabs << (defs.value(2).isNull() ? -1 : defs.value(2).toInt());
        } else {
            s.FieldRuleColumns << QString();  // no definition: the rule is skipped
            s.FieldRuleCaptions << QString();
            s.FieldRuleTabs << -1;
        }
    }
    return true;
}

namespace {

QWidget* controlNamed(QWidget* window, const QString& name) {
    if (name.isEmpty()) return nullptr;
    for (QWidget* c : windowControls(window))
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

void setBackColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    if (qobject_cast<QCheckBox*>(w)) w->setAutoFillBackground(true);
}

}  // namespace

bool ApplyFieldRule(const QList<FieldRule>& rules, const QString& column, QWidget* window) {
    QWidget* control = controlNamed(window, column);
    if (!control) return false;
    for (const FieldRule& rule : rules) {
        if (rule.column.compare(column, Qt::CaseInsensitive) != 0) continue;
        if (rule.disabled) {
            control->setEnabled(false);
            setBackColour(control, window->palette().color(QPalette::Window));
        }
        if (rule.required) setBackColour(control, QColor(255, 255, 0));
        return rule.required;
    }
    return false;
}

bool IsRequiredFieldEmpty(QWidget* window) {
    const FieldRuleState& s = fieldRules();
    QWidget* control = controlNamed(window, s.FieldRuleColumns.value(s.FieldRuleCursor));
    return control && IsControlEmpty(control);
}

bool IsControlEmpty(QWidget* control) {
    if (auto* d = qobject_cast<DateInput*>(control))
        return trimBlanks(d->maskedText()).isEmpty() || d->maskedText() == types::kEmptyMask || d->value().isNull();
    if (qobject_cast<NumberInput*>(control)) return false;
    if (auto* le = qobject_cast<QLineEdit*>(control)) return trimBlanks(le->text()).isEmpty();
    if (auto* cb = qobject_cast<QComboBox*>(control)) return trimBlanks(cb->currentText()).isEmpty();
    if (auto* ck = qobject_cast<QCheckBox*>(control)) return ck->checkState() == Qt::Unchecked;
    return false;
}

bool CheckRequiredFields(bool check, QWidget* window, const CustomerKey& customer) {
    const QString form = window->objectName();
    const QList<FieldRule> rules = readRules(customer, form);
    if (rules.isEmpty()) return false;
    FieldRuleState& s = fieldRules();
    if (!LoadFormFieldDefinitions(rules, form)) return false;
    s.RequiredFieldMissing = false;
    s.RequiredFieldIndex = -1;
    for (int i = 0; i < s.FieldRuleColumns.size(); ++i) {
        s.FieldRuleCursor = i;
        // A rule without a definition, or for a control the window lacks, is skipped.
        const bool required = ApplyFieldRule(rules, s.FieldRuleColumns.at(i), window);
        if (check && required && IsRequiredFieldEmpty(window)) {
            s.RequiredFieldMissing = true;
            s.RequiredFieldIndex = i;
            return true;
        }
    }
    return false;
}

void ReportRequiredField(QWidget* window, QTabWidget* tabs) {
    const FieldRuleState& s = fieldRules();
    const int i = s.RequiredFieldIndex;
    if (i < 0 || i >= s.FieldRuleColumns.size()) return;
    ui::msg(s.FieldRuleCaptions.at(i) + QStringLiteral(" is a Required Entry"));
    if (tabs && s.FieldRuleTabs.at(i) >= 0) tabs->setCurrentIndex(s.FieldRuleTabs.at(i));
    if (QWidget* c = controlNamed(window, s.FieldRuleColumns.at(i))) c->setFocus(Qt::OtherFocusReason);
}

void ApplyFieldControl(QWidget* window) {
    data::Recordset rows = data::ConnectionSettings::instance().RunQuery(
        QStringLiteral("SELECT \"Field\", \"Action\" FROM \"QVFieldControl\" WHERE \"Form\" = ?"), {window->objectName()});
    const QList<QWidget*> controls = windowControls(window);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QString field = rows.value(0).toString().trimmed();
        const QString action = rows.value(1).toString().trimmed();
        for (QWidget* c : controls) {
            if (c->objectName().compare(field, Qt::CaseInsensitive) != 0) continue;
            if (action == QLatin1String("H"))
                c->hide();
            else if (action == QLatin1String("I"))
                c->setEnabled(false);
        }
    }
}

