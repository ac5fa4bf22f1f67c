#include "platform/controls/RecordHandOver.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

namespace controls {

using data::ColType;

int fieldTypeCode(const data::FieldInfo& f) {
    switch (f.type) {
        case ColType::Int16: return 2;
        case ColType::Int32:
        case ColType::Int64: return 3;
        case ColType::Double: return 5;
        case ColType::Money: return 6;
        case ColType::Date:
        case ColType::DateTime: return 7;
        case ColType::Text: return 8;
        case ColType::Bool: return 11;
        case ColType::LongText: return 12;
        case ColType::Identity:
        case ColType::RowVersion:
        case ColType::Blob: return 49;
    }
    return 12;
}

void LoadEditRecord(DataControl* list, DataControl* editor) {
    data::Recordset& work = editor->recordset();
    // Empty the working row.
    if (work.count() == 0) work.appendRow({});
    work.moveFirst();
    for (int k = 0; k < work.fieldCount(); ++k) work.setValue(k, QVariant());
    if (work.editMode() != data::EditMode::None) work.update();
    const data::Recordset& src = list->recordset();
    for (int k = 0; k < work.fieldCount(); ++k) {
        const int li = src.fieldIndex(work.field(k).name);
        if (li < 0)
            data::throwUnknownName(work.field(k).name, QStringLiteral("the rows of data control ") + list->objectName());
        try {
            QVariant v = src.value(li);
            if (fieldTypeCode(src.field(li)) == 8) {
                if (v.isNull() || !v.isValid()) continue;
                v = trimBlanks(valueText(v));
            }
            work.setValue(k, v);
        } catch (const std::exception&) {
            // A field that cannot be read or stored keeps its empty cell.
        }
    }
    if (work.editMode() != data::EditMode::None) work.update();
    editor->rowsChanged(ChangeReason::Update);
}

namespace {

// A number for a number field of the list, read as the number boxes read it: blank is 0,
// and what the reader refuses (a misplaced comma, a fraction for a whole number, a word) is
// a type mismatch, never a number read from the start of the text.
QVariant numberForList(const QString& text, const data::FieldInfo& l) {
    if (trimBlanks(text).isEmpty()) return l.type == ColType::Money ? QVariant::fromValue(Money()) : QVariant(0);
    const TypedNumber n = readTypedNumber(text, l.type);
    if (n.refused()) throw ConversionError(QStringLiteral("Type mismatch: '%1' is not a number (%2)").arg(text, l.name));
    if (l.type == ColType::Int16) return n.value.toInt();
    return n.value;
}

QVariant convertForList(const data::FieldInfo& e, const QVariant& ev, const data::FieldInfo& l) {
    const QString text = valueText(ev);
    switch (l.type) {
        case ColType::Int16:
        case ColType::Int32:
        case ColType::Int64:
        case ColType::Double:
        case ColType::Money:
            return numberForList(text, l);
        case ColType::Date:
        case ColType::DateTime: {
            if (IsBlank(ev)) return NullValue();
            QDate d;
            if (ev.typeId() == QMetaType::QDate) d = ev.toDate();
            else if (ev.typeId() == QMetaType::QDateTime) d = ev.toDateTime().date();
            else if (auto p = types::parseDate(text)) d = *p;
            else if (auto pt = types::parseDateTime(text)) d = pt->date();
            if (!d.isValid()) throw ConversionError(QStringLiteral("Type mismatch: '%1' is not a date (%2)").arg(text, l.name));
            if (l.type == ColType::DateTime) return QDateTime(d, QTime(0, 0));
            return d;
        }
        case ColType::Text: return PadField(IsBlank(ev) ? QVariant(QString()) : QVariant(text), e.definedSize);
        case ColType::Bool:
            if (IsBlank(ev)) return l.nullable ? NullValue() : QVariant(false);
            return ev;
        default: return IsBlank(ev) ? NullValue() : ev;
    }
}

}  // namespace

void SaveEditRecord(DataControl* editor, DataControl* list) {
    editor->commitInputs();
    const data::Recordset& work = editor->recordset();
    for (int k = 0; k < work.fieldCount(); ++k) {
        const data::FieldInfo& e = work.field(k);
        const int li = list->recordset().fieldIndex(e.name);
        if (li < 0)
            throw data::DbError(data::ErrorKind::Statement,
                                QStringLiteral("Item cannot be found in the collection corresponding to the requested name: %1")
                                    .arg(e.name));
        const data::FieldInfo& l = list->recordset().field(li);
        if (l.readOnly || fieldTypeCode(l) == 49) continue;
        const QVariant ev = work.count() > 0 && !work.bof() && !work.eof() ? work.value(k) : QVariant();
        list->setValue(l.name, convertForList(e, ev, l));
    }
}

void FillGridArray(DataControl* source, DataControl* working) {
    try {
        data::Recordset& src = source->recordset();
        if (!src.isOpen()) throw data::DbError(data::ErrorKind::NoCurrentRecord, QStringLiteral("The data source is not open."));
        QList<data::FieldInfo> layout;
        const data::Recordset& w = working->recordset();
        for (int j = 0; j < w.fieldCount(); ++j) layout << w.field(j);
        if (layout.isEmpty())
            for (int j = 0; j < src.fieldCount(); ++j) {
                data::FieldInfo f = src.field(j);
                f.readOnly = false;
                f.tableColumn = -1;
                layout << f;
            }
        QList<int> from;
        for (const data::FieldInfo& f : layout) {
            const int i = src.fieldIndex(f.name);
            if (i < 0)
                throw data::DbError(data::ErrorKind::Statement,
                                    QStringLiteral("Item cannot be found in the collection corresponding to the requested name: %1")
                                        .arg(f.name));
            from << i;
        }
        QList<QVariantList> rows;
        rows.reserve(src.count());
        if (src.bof()) src.moveFirst();
        for (; !src.eof(); src.moveNext()) {
            QVariantList row;
            row.reserve(from.size());
            for (int i : from) {
                QVariant v = src.value(i);
                if (fieldTypeCode(src.field(i)) == 8 && !v.isNull()) v = trimBlanks(valueText(v));
                row << v;
            }
            rows << row;
        }
        working->setRowArray(layout, rows);
    } catch (const data::DbError& e) {
        ui::msg(QStringLiteral("An error occured while creating a working copy of the data. ") +
                QStringLiteral("Please close the form and try again. Error ") + QString::number(e.number()) +
                QStringLiteral(": ") + e.description());
    }
}

bool IsGridArrayEmpty(DataControl* control) {
    const data::Recordset& r = control->recordset();
    if (!r.isOpen() || r.count() == 0) return true;
    for (int k = 0; k < r.fieldCount(); ++k)
        if (!IsBlank(r.valueAt(0, k))) return false;
    return true;
}

}  // namespace controls
