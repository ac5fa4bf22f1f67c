#pragma once
// Per-customer field rules of editor windows: Form_Fields_Required says per customer and
// window which controls are disabled and which are required (the rows of the key
// ALL/ALL/ALL apply to customers without rows of their own), Form_Field_Definitions gives
// each control the caption users know it by and its tab page.
//
// Apply mode (on activation) disables and colours the controls; check mode (on Save) also
// finds the first required control that is empty. A rule whose definition or control is
// missing is skipped; the lists describe the window of the last call that found rules.

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QStringList>

class QTabWidget;
class QWidget;

// The shared lists and results of the last call.
struct FieldRuleState {
    QStringList FieldRuleColumns;
    QStringList FieldRuleCaptions;
    QList<int> FieldRuleTabs;
    bool RequiredFieldMissing = false;
    int RequiredFieldIndex = -1;
    int FieldRuleCursor = -1;
};
FieldRuleState& fieldRules();

// One row of a window's rule set for a customer (Form_Fields_Required).
struct FieldRule {
    QString column;  // FormColumnName: a control of the window
    bool disabled = false;
    bool required = false;
};

// Back colour of a required control (yellow).
inline constexpr unsigned kRequiredColour = 0x00FFFF;  // 65535: red and green, no blue

// Apply mode (check false): applies the rules, returns false. Check mode (check true): also
// returns true at the first empty required control (RequiredFieldMissing and
// RequiredFieldIndex set; the rules after it are not applied in this call).
bool CheckRequiredFields(bool check, QWidget* window, const CustomerKey& customer);

// Fills the shared lists (FieldRuleColumns, FieldRuleCaptions, FieldRuleTabs) for a rule
// set, one element per rule, from the window's Form_Field_Definitions; a rule without a
// definition gets an empty column and is skipped. False when the window has no
// definitions (the lists are then emptied, never left describing another window).
bool LoadFormFieldDefinitions(const QList<FieldRule>& rules, const QString& formName);

// Applies the first rule naming the control (disabled: off and in the window's back
// colour; required: yellow) and returns its Required flag.
bool ApplyFieldRule(const QList<FieldRule>& rules, const QString& controlName, QWidget* window);

// Whether the control named FieldRuleColumns at FieldRuleCursor is empty (IsControlEmpty);
// false when the window has no such control.
bool IsRequiredFieldEmpty(QWidget* window);

// Whether a control counts as empty: text inputs and combos when their trimmed text is
// empty, date inputs also at "__/__/____" or Null, check boxes when unchecked; other
// controls never.
bool IsControlEmpty(QWidget* control);

// What an editor does with a true result: "<caption> is a Required Entry", the focus on the
// control, and the tab control (when given) turned to the control's page.
void ReportRequiredField(QWidget* window, QTabWidget* tabs = nullptr);

// Hides ("H") or disables ("I") the controls that QVFieldControl lists for the window's
// name, whatever the customer; control names compare without regard to case. Database
// errors reach the caller.
void ApplyFieldControl(QWidget* window);
