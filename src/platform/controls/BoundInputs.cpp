#include "platform/controls/BoundInputs.h"

#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>

namespace controls {

// --- binding ------------------------------------------------------------------------------

data::FieldInfo FieldBinding::fieldInfo() const {
    if (dc_ && dc_->isOpen()) {
        const int i = dc_->recordset().fieldIndex(field_);
        if (i >= 0) return dc_->recordset().field(i);
    }
    return workField(field_);
}

void FieldBinding::attach(QWidget* self, DataControl* dc, const QString& field) {
    if (dc_) dc_->unbindInput(self);
    dc_ = dc;
    field_ = field;
    self_ = self;
    if (dc) dc->bindInput(self, this);
}

void FieldBinding::requireField() const {
    if (!dc_ || !dc_->isOpen() || dc_->recordset().fieldIndex(field_) >= 0) return;
    const QString input = self_ ? self_->objectName() : QString();
    data::throwUnknownName(field_, QStringLiteral("the rows of data control %1 (bound to input %2)")
                                       .arg(dc_->objectName(), input.isEmpty() ? QStringLiteral("?") : input));
}

QVariant FieldBinding::fieldValue() const {
    requireField();
    return dc_ ? dc_->value(field_) : QVariant();
}

namespace {

// Null and the empty text count as the same: leaving an untouched empty input writes nothing.
bool sameValue(const QVariant& a, const QVariant& b) { return valueText(a) == valueText(b); }

}  // namespace

void FieldBinding::write(const QVariant& value) {
    requireField();
    if (!dc_ || loading_ || !dc_->isOpen()) return;
    if (dc_->recordset().editMode() != data::EditMode::Add && (dc_->recordset().bof() || dc_->recordset().eof())) return;
    if (sameValue(value, fieldValue())) return;
    dc_->setValue(field_, value);
}

// --- text ---------------------------------------------------------------------------------

TextInput::TextInput(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::returnPressed, this, [this] { commitToField(); });
}

void TextInput::bind(DataControl* dc, const QString& field) {
    attach(this, dc, field);
    if (!explicitMax_) {
        const data::FieldInfo f = fieldInfo();
        if (f.type == data::ColType::Text && f.definedSize > 0) setMaxLength(f.definedSize);
    }
}

void TextInput::loadFromField() {
    loading_ = true;
    const QString t = valueText(fieldValue());
    if (t != text()) setText(t);
    loading_ = false;
}

void TextInput::commitToField() { write(valueFromText(text(), fieldInfo())); }

void TextInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commitToField();
    emit lostFocus();
    commitToField();
}

MaskInput::MaskInput(QWidget* parent) : TextInput(parent) {}

void MaskInput::setMask(const QString& mask) {
    explicitMax_ = true;
    setInputMask(mask);
}

// --- number -------------------------------------------------------------------------------

NumberInput::NumberInput(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?[0-9,]*\\.?[0-9]*")), this));
    connect(this, &QLineEdit::returnPressed, this, [this] { commitToField(); });
}

void NumberInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

void NumberInput::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    show(value(), hasFocus());
}

void NumberInput::setEditFormat(const QString& format) { editFormat_ = format; }

void NumberInput::setRange(double minimum, double maximum) {
    min_ = minimum;
    max_ = maximum;
}

QVariant NumberInput::value() const {
    const QString t = trimBlanks(text()).remove(QLatin1Char(','));
    if (t.isEmpty()) return NullValue();
    return leadingNumber(t);
}

void NumberInput::setValue(const QVariant& v) { show(v, hasFocus()); }

void NumberInput::show(const QVariant& v, bool editing) {
    QString t;
    if (v.isValid() && !v.isNull()) {
        const double d = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
        t = formatNumber(d, editing ? editFormat_ : displayFormat_);
    }
    if (t != text()) setText(t);
}

void NumberInput::loadFromField() {
    loading_ = true;
    show(fieldValue(), hasFocus());
    loading_ = false;
}

void NumberInput::commitToField() {
    QVariant v = value();
    if (!v.isNull() && (v.toDouble() < min_ || v.toDouble() > max_)) {
        ui::msg(QStringLiteral("The value must be between %1 and %2!").arg(valueText(min_), valueText(max_)));
        loadFromField();
        return;
    }
    const data::FieldInfo f = fieldInfo();
    if (!v.isNull()) {
        if (f.type == data::ColType::Money) v = QVariant::fromValue(Money::fromDouble(v.toDouble()));
        else if (f.type == data::ColType::Text || f.type == data::ColType::LongText) v = valueText(v);
        else v = valueFromText(valueText(v), f);
    }
    write(v);
}

void NumberInput::focusInEvent(QFocusEvent* event) {
    show(value(), true);
    QLineEdit::focusInEvent(event);
}

void NumberInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commitToField();
    show(value(), false);
    emit lostFocus();
}

// --- date ---------------------------------------------------------------------------------

DateInput::DateInput(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::returnPressed, this, [this] { commitToField(); });
}

void DateInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

QVariant DateInput::value() const {
    if (auto d = datetext::parseDate(displayText())) return *d;
    return NullValue();
}

bool DateInput::hasValidDate() const {
    return displayText() == datetext::kEmptyMask || datetext::parseDate(displayText()).has_value();
}

void DateInput::setValue(const QVariant& v) {
    QDate d;
    if (v.typeId() == QMetaType::QDate) d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
    else if (auto p = datetext::parseDate(valueText(v))) d = *p;
    const QString t = d.isValid() ? datetext::mdy(d) : QString();
    if (t != text() && !(t.isEmpty() && displayText() == datetext::kEmptyMask)) setText(t);
}

void DateInput::loadFromField() {
    loading_ = true;
    setValue(fieldValue());
    loading_ = false;
}

void DateInput::commitToField() {
    if (!hasValidDate()) return;  // a half-typed date stays in the box; the field keeps its value
    QVariant v = value();
    const data::FieldInfo f = fieldInfo();
    if (!v.isNull() && (f.type == data::ColType::Text || f.type == data::ColType::LongText))
        v = datetext::mdy(v.toDate());
    else if (!v.isNull() && f.type == data::ColType::DateTime)
        v = QDateTime(v.toDate(), QTime(0, 0));
    write(v);
}

void DateInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commitToField();
    emit lostFocus();
}

// --- check box ----------------------------------------------------------------------------

CheckInput::CheckInput(QWidget* parent) : QCheckBox(parent) {
    setTristate(true);
    connect(this, &QCheckBox::clicked, this, [this] { commitToField(); });
}

void CheckInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

int CheckInput::checkValue() const {
    switch (checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

void CheckInput::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

void CheckInput::loadFromField() {
    loading_ = true;
    const QVariant v = fieldValue();
    if (!v.isValid() || v.isNull())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(v.toDouble() != 0 || v.toBool() ? Qt::Checked : Qt::Unchecked);
    loading_ = false;
}

void CheckInput::commitToField() {
    if (checkState() == Qt::PartiallyChecked) {
        write(NullValue());
        return;
    }
    const bool on = checkState() == Qt::Checked;
    const data::FieldInfo f = fieldInfo();
    if (f.type == data::ColType::Bool || f.type == data::ColType::Text)
        write(on);
    else
        write(on ? 1 : 0);
}

// --- calendar and date picker -------------------------------------------------------------

CalendarInput::CalendarInput(QWidget* parent) : QCalendarWidget(parent) {
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { commitToField(); });
}

void CalendarInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

void CalendarInput::loadFromField() {
    loading_ = true;
    const QVariant v = fieldValue();
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) setSelectedDate(v.toDate());
    else if (v.typeId() == QMetaType::QDateTime) setSelectedDate(v.toDateTime().date());
    loading_ = false;
}

void CalendarInput::commitToField() {
    const data::FieldInfo f = fieldInfo();
    if (f.type == data::ColType::DateTime) write(QDateTime(selectedDate(), QTime(0, 0)));
    else write(selectedDate());
}

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::editingFinished, this, [this] { commitToField(); });
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!hasFocus()) commitToField();
    });
}

void DatePicker::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

QVariant DatePicker::value() const { return date() == minimumDate() ? NullValue() : QVariant(date()); }

void DatePicker::setValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid()) setDate(v.toDate());
    else if (v.typeId() == QMetaType::QDateTime) setDate(v.toDateTime().date());
    else setDate(minimumDate());
}

void DatePicker::loadFromField() {
    loading_ = true;
    setValue(fieldValue());
    loading_ = false;
}

void DatePicker::commitToField() {
    QVariant v = value();
    if (!v.isNull() && fieldInfo().type == data::ColType::DateTime) v = QDateTime(v.toDate(), QTime(0, 0));
    write(v);
}

// --- label --------------------------------------------------------------------------------

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent) {}

void BoundLabel::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

void BoundLabel::loadFromField() { setText(valueText(fieldValue())); }

}  // namespace controls
