#pragma once
// Inputs bound by field name to a data control: each shows the field of the current row
// and hands what the user entered back to it when the user leaves the input (or presses
// Enter), and whenever the data control collects its inputs (DataControl::commitInputs,
// which SaveEditRecord calls first). An input that was not changed writes nothing.
//
//   auto* t = new TextInput(dialog);   t->setObjectName("TxtCode");   t->bind(TData1, "Code");

#include "platform/controls/DataControl.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <optional>

namespace controls {

// What every bound input shares: its data control and field.
class FieldBinding : public BoundInput {
public:
    DataControl* dataSource() const { return dc_; }
    QString dataField() const { return field_; }
    QString boundField() const override { return field_; }
    // The field's metadata (a text field of no size when unbound or unknown).
    data::FieldInfo fieldInfo() const;

protected:
    // Binds to a field of the data control. A field that the control's open rows lack
    // throws data::DbError (ErrorKind::UnknownName) naming it, here or, for a control that
    // opens later, when its rows open: a misspelled field never drops what the user types.
    void attach(QWidget* self, DataControl* dc, const QString& field);
    QVariant fieldValue() const;
    // Writes a value unless the field already holds it.
    void write(const QVariant& value);
    bool loading_ = false;

private:
    void requireField() const;
    QPointer<DataControl> dc_;
    QPointer<QWidget> self_;
    QString field_;
};

// Text input; limited to the field's width unless a maximum length is set.
class TextInput : public QLineEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit TextInput(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    void loadFromField() override;
    void commitToField() override;

signals:
    // The user left the input (after its text went to the field).
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // A box for a short text (a code of a few characters) is drawn as wide as that text,
    // not as wide as its neighbours; longer ones grow with the window.
    void showEvent(QShowEvent* event) override;

private:
    bool explicitMax_ = false;
    friend class MaskInput;
};

// Number input: display format while browsing, edit format while typing, '.' as decimal
// point and ',' as thousands separator, with a minimum and maximum. Blank is Null, and so
// is the Null text of the display format until the user types.
class NumberInput : public QLineEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit NumberInput(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    void setDisplayFormat(const QString& format);
    void setEditFormat(const QString& format);
    void setRange(double minimum, double maximum);
    // The number shown, as readTypedNumber reads it; Null when blank or refused.
    QVariant value() const;
    void setValue(const QVariant& value);
    void loadFromField() override;
    // The kind of number an unbound box holds (a bound box takes its field's kind), and the
    // most decimals it takes (-1: as many as its kind keeps).
    void setNumberType(data::ColType type) { numberType_ = type; }
    void setDecimals(int decimals) { decimals_ = decimals; }
    // What readTypedNumber refuses, or a number outside the box's range, is refused with a
    // message and kept as typed; the field keeps its value.
    void commitToField() override;
    bool refusesInput() const override { return refused_; }
    // The number as the box takes it (Null when blank), after the checks of commitToField;
    // nothing when the box refuses its text (the message shown, the focus on the box).
    std::optional<QVariant> checkedValue();

signals:
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void show(const QVariant& v, bool editing);
    data::ColType valueType() const;
    bool refused_ = false;
    data::ColType numberType_ = data::ColType::Double;
    int decimals_ = -1;
    void acceptLiterals();
    // The typed number without the formats' own text and the blanks around it (text inside
    // it stays for the reader to refuse); empty for Null.
    QString numberText() const;
    QString displayFormat_ = QStringLiteral("#,##0.##########");
    QString editFormat_ = QStringLiteral("0.##########");
    QString literals_;         // the formats' own text, never part of the number
    QString nullText_;         // the format's Null text while it shows Null
    // The text last shown for a value: while the box still holds it, nothing was typed, and
    // a bound box keeps its field's exact value whatever the formats round away.
    QString shownText_;
    bool untouched() const { return dataSource() && text() == shownText_; }
    // The value the box last showed itself (a field's value, setValue) and its text: while
    // the box holds that text it may be shown again in another format. Any other text came
    // from the user or a program (typed, pasted, dropped, inserted) and stays as it is
    // until the reader takes or refuses it.
    QVariant shownValue_;
    QString shownValueText_;
    bool showsOwnValue() const { return text() == shownValueText_; }
    double min_ = -1e15, max_ = 1e15;
};

// Masked text input ("(999) 999-9999", ...); maskedText() is the text with its placeholders.
class MaskInput : public TextInput {
    Q_OBJECT
public:
    explicit MaskInput(QWidget* parent = nullptr);
    void setMask(const QString& mask);
    QString maskedText() const { return displayText(); }
    // Nothing typed (only the mask's literals) is stored as blank.
    void commitToField() override;
};

// Masked date input: "__/__/____" when empty, month first; its value is a date or Null.
class DateInput : public QLineEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit DateInput(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    // The text as shown, "__/__/____" when empty.
    QString maskedText() const { return displayText(); }
    // The date typed, or Null when empty or not a whole date.
    QVariant value() const;
    void setValue(const QVariant& value);
    // False when something was typed that is not a date.
    bool hasValidDate() const;
    void loadFromField() override;
    void commitToField() override;

signals:
    void lostFocus();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// Check box; Null (a new row) shows unticked. The grey third state is set only by code,
// never by the user, and writes Null.
class CheckInput : public QCheckBox, public FieldBinding {
    Q_OBJECT
public:
    explicit CheckInput(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    // 0 unchecked, 1 checked, 2 grey.
    int checkValue() const;
    void loadFromField() override;
    void commitToField() override;

protected:
    void nextCheckState() override;
};

// Calendar bound to a date field.
class CalendarInput : public QCalendarWidget, public FieldBinding {
    Q_OBJECT
public:
    explicit CalendarInput(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    void loadFromField() override;
    void commitToField() override;
};

// Date picker (a date box with a drop-down calendar) bound to a date field; Null shows blank.
class DatePicker : public QDateEdit, public FieldBinding {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    QVariant value() const;
    void setValue(const QVariant& value);
    void loadFromField() override;
    void commitToField() override;
};

// Label showing a field.
class BoundLabel : public QLabel, public FieldBinding {
    Q_OBJECT
public:
    explicit BoundLabel(QWidget* parent = nullptr);
    void bind(DataControl* dc, const QString& field);
    void loadFromField() override;
    void commitToField() override {}
};

}  // namespace controls
