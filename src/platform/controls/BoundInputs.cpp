#include "platform/controls/BoundInputs.h"

#include "platform/controls/FieldText.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/DbError.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/StorableText.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QFocusEvent>
#include <QLabel>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <utility>
#include <algorithm>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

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

// Set on a text box while it holds what no column stores; the data control reads it.
extern const char* const kTextRefusedProperty;
const char* const kTextRefusedProperty = "tessaryRefusedText";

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
    // The box takes no more than its column holds, also where the data control learnt its
    // fields after the box was bound; a shorter limit of the window's own stays.
    if (!explicitMax_) {
        const data::FieldInfo f = fieldInfo();
        if (f.type == data::ColType::Text && f.definedSize > 0 && maxLength() > f.definedSize) setMaxLength(f.definedSize);
    }
    loading_ = true;
    const QString t = valueText(fieldValue());
    if (t != text()) setText(t);
    loading_ = false;
}

namespace {
// The name a message gives a box: its label's caption, else its object name.
QString boxName(const QWidget* box) {
    if (box->parentWidget())
        for (const QLabel* label : box->parentWidget()->findChildren<QLabel*>())
            if (label->buddy() == box) return label->text().remove(QLatin1Char('&')).trimmed().remove(QRegularExpression(QStringLiteral(":$")));
    return box->objectName();
}
}  // namespace

void TextInput::commitToField() {
    // A text box over a number column refuses what is no number of that column, as a
    // number box does, rather than storing it rounded or not at all; the blanks and line
    // ends around a pasted number are no part of it.
    const data::FieldInfo f = fieldInfo();
    if (isNumberType(f.type)) {
        const TypedNumber typed = readTypedNumber(text(), f.type);
        setProperty(kTextRefusedProperty, typed.refused());
        if (typed.refused()) {
            ui::msg(typed.refusal);
            return;
        }
        write(typed.value);
        return;
    }
    // A character no column holds (NUL, another control character, broken UTF-16) is refused
    // naming the box; the typed text stays for correction and the field keeps its value.
    const qsizetype bad = unstorableCharacter(text(), true);
    setProperty(kTextRefusedProperty, bad >= 0);
    if (bad >= 0) {
        ui::msg(QStringLiteral("The box \"%1\" holds a character that cannot be stored (position %2). Please remove it.")
                    .arg(boxName(this))
                    .arg(bad + 1));
        return;
    }
    write(valueFromText(text(), f));
}

void TextInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commitToField();
    if (property(kTextRefusedProperty).toBool()) return;  // said once; the text waits for correction
    emit lostFocus();
    commitToField();
}

void TextInput::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    constexpr int kShortText = 20;
    if (maxLength() > kShortText) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QString(maxLength() + 1, QLatin1Char('W'))), fontMetrics().height());
    setMaximumWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width());
}

MaskInput::MaskInput(QWidget* parent) : TextInput(parent) {}

void MaskInput::setMask(const QString& mask) {
    explicitMax_ = true;
    setInputMask(mask);
}

void MaskInput::commitToField() {
    // A mask with nothing typed into it holds only its literals ("-"): nothing was entered.
    const QString t = text();
    const bool typed = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetterOrNumber(); });
    write(valueFromText(typed ? t : QString(), fieldInfo()));
}

// --- number -------------------------------------------------------------------------------

NumberInput::NumberInput(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    setValidator(numberKeys(this, QRegularExpression()));
    acceptLiterals();
    connect(this, &QLineEdit::returnPressed, this, [this] { commitToField(); });
    connect(this, &QLineEdit::textEdited, this, [this] { nullText_.clear(); });
}

void NumberInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

void NumberInput::acceptLiterals() {
    // Digits with a sign, thousands separators and a point, and the formats' own text (a
    // "$ " before the digits) around them.
    literals_ = formatLiterals(displayFormat_ + QLatin1Char(';') + editFormat_);
    const QString lit = literals_.isEmpty() ? QString() : QStringLiteral("[%1]*").arg(QRegularExpression::escape(literals_));
    auto* v = static_cast<QRegularExpressionValidator*>(const_cast<QValidator*>(validator()));
    v->setRegularExpression(QRegularExpression(lit + QStringLiteral("[+-]?") + lit + QStringLiteral("[0-9,]*\\.?[0-9]*") + lit));
}

void NumberInput::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    acceptLiterals();
    if (!showsOwnValue()) return;  // a text not shown by the box stays for the reader
    const bool wasUntouched = untouched();
    show(shownValue_, hasFocus());
    if (wasUntouched) shownText_ = text();
}

void NumberInput::setEditFormat(const QString& format) {
    editFormat_ = format;
    acceptLiterals();
}

void NumberInput::setRange(double minimum, double maximum) {
    min_ = minimum;
    max_ = maximum;
}

QVariant NumberInput::value() const {
    const TypedNumber typed = readTypedNumber(numberText(), valueType(), decimals_);
    if (typed.refused() || typed.value.isNull()) return NullValue();
    const QVariant& v = typed.value;
    return v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
}

QString NumberInput::numberText() const {
    if (!nullText_.isEmpty() && text() == nullText_) return QString();
    return numberWithoutLiterals(text(), literals_);
}

void NumberInput::setValue(const QVariant& v) { show(v, hasFocus()); }

void NumberInput::show(const QVariant& v, bool editing) {
    const QString& format = editing ? editFormat_ : displayFormat_;
    QString t;
    nullText_.clear();
    if (v.isValid() && !v.isNull()) {
        // An amount (or any number in a money box) is rounded from the amount as money rounds.
        t = formatNumberValue(v, format, valueType() == data::ColType::Money);
    } else {
        t = nullText_ = formatNull(format);
    }
    if (t != text()) setText(t);
    shownValue_ = v;
    shownValueText_ = text();
}

void NumberInput::loadFromField() {
    refused_ = false;
    loading_ = true;
    show(fieldValue(), hasFocus());
    shownText_ = text();
    loading_ = false;
}

data::ColType NumberInput::valueType() const {
    const data::FieldInfo f = fieldInfo();
    return dataSource() && isNumberType(f.type) ? f.type : numberType_;
}

std::optional<QVariant> NumberInput::checkedValue() {
    commitToField();
    if (refused_) {
        setFocus();
        return std::nullopt;
    }
    if (untouched()) return fieldValue();
    return readTypedNumber(numberText(), valueType(), decimals_).value;
}

void NumberInput::commitToField() {
    const bool wasRefused = refused_;
    refused_ = false;
    if (!wasRefused && untouched()) return;
    const data::FieldInfo f = fieldInfo();
    const TypedNumber typed = readTypedNumber(numberText(), valueType(), decimals_);
    if (typed.refused()) {
        ui::msg(typed.refusal);
        refused_ = true;
        return;
    }
    QVariant v = typed.value;
    const double d = v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toDouble() : v.toDouble();
    if (!v.isNull() && (d < min_ || d > max_)) {
        ui::msg(QStringLiteral("The value must be between %1 and %2!").arg(valueText(min_), valueText(max_)));
        refused_ = true;
        return;
    }
    if (!v.isNull() && (f.type == data::ColType::Text || f.type == data::ColType::LongText)) v = valueText(v);
    write(v);
}

void NumberInput::focusInEvent(QFocusEvent* event) {
    // Only a value the box showed itself changes format. A text that reached the box
    // otherwise (typed, pasted, dropped or inserted while it had no focus) stays as it is, so
    // leaving the box hands exactly that text to the reader; a refused text stays too.
    if (!refused_) {
        if (untouched()) {
            show(fieldValue(), true);
            shownText_ = text();
        } else if (showsOwnValue()) {
            show(shownValue_, true);
        }
    }
    QLineEdit::focusInEvent(event);
}

void NumberInput::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commitToField();
    if (!refused_) {
        if (dataSource()) {
            show(fieldValue(), false);
            shownText_ = text();
        } else if (showsOwnValue()) {
            show(shownValue_, false);
        } else {
            show(readTypedNumber(numberText(), valueType(), decimals_).value, false);
        }
    }
    emit lostFocus();
}

// --- date ---------------------------------------------------------------------------------

DateInput::DateInput(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    connect(this, &QLineEdit::returnPressed, this, [this] { commitToField(); });
}

void DateInput::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

QVariant DateInput::value() const {
    if (auto d = types::parseDate(displayText())) return *d;
    return NullValue();
}

bool DateInput::hasValidDate() const {
    return displayText() == types::kEmptyMask || types::parseDate(displayText()).has_value();
}

void DateInput::setValue(const QVariant& v) {
    QDate d;
    if (v.typeId() == QMetaType::QDate) d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
    else if (auto p = types::parseDate(valueText(v))) d = *p;
    const QString t = d.isValid() ? types::mdy(d) : QString();
    if (t != text() && !(t.isEmpty() && displayText() == types::kEmptyMask)) setText(t);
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
        v = types::mdy(v.toDate());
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
        setCheckState(Qt::Unchecked);  // a new row's box starts unticked, never grey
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

BoundLabel::BoundLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);  // a stored value, shown as it was typed
}

void BoundLabel::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

void BoundLabel::loadFromField() { setText(valueText(fieldValue())); }

}  // namespace controls
