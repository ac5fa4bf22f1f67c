#include "platform/controls/DataList.h"

#include "platform/data/Connections.h"
#include "platform/types/Values.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace controls {

FieldListModel::FieldListModel(QObject* parent) : QAbstractListModel(parent) {}

void FieldListModel::setRowSource(DataControl* control, const QString& listField, const QString& boundColumn) {
    if (dc_) disconnect(dc_, nullptr, this, nullptr);
    dc_ = control;
    listField_ = listField;
    boundColumn_ = boundColumn.isEmpty() ? listField : boundColumn;
    if (dc_) connect(dc_, &DataControl::recordsetChangeComplete, this, &FieldListModel::reset);
    reset();
}

void FieldListModel::setDescriptionField(const QString& field) {
    descriptionField_ = field;
    reset();
}

void FieldListModel::reset() {
    beginResetModel();
    const bool open = dc_ && dc_->isOpen();
    listIndex_ = open ? dc_->recordset().fieldIndex(listField_) : -1;
    boundIndex_ = open ? dc_->recordset().fieldIndex(boundColumn_) : -1;
    descriptionIndex_ = open && !descriptionField_.isEmpty() ? dc_->recordset().fieldIndex(descriptionField_) : -1;
    endResetModel();
}

int FieldListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !dc_ || !dc_->isOpen() ? 0 : dc_->rowCount();
}

QVariant FieldListModel::data(const QModelIndex& index, int role) const {
    if (!dc_ || !index.isValid() || listIndex_ < 0) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString shown = trimBlanks(valueText(dc_->recordset().valueAt(index.row(), listIndex_)));
        if (role == Qt::EditRole || descriptionIndex_ < 0) return shown;
        const QString description = trimBlanks(valueText(dc_->recordset().valueAt(index.row(), descriptionIndex_)));
        return description.isEmpty() ? shown : shown + QStringLiteral(" - ") + description;
    }
    if (role == Qt::UserRole) return boundValue(index.row());
    return QVariant();
}

QVariant FieldListModel::boundValue(int row) const {
    if (!dc_ || boundIndex_ < 0 || row < 0 || row >= rowCount()) return QVariant();
    return dc_->recordset().valueAt(row, boundIndex_);
}

int FieldListModel::rowOf(const QVariant& value) const {
    const QString wanted = trimBlanks(valueText(value));
    for (int r = 0; r < rowCount(); ++r)
        if (trimBlanks(valueText(boundValue(r))).compare(wanted, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

DataList::DataList(QWidget* parent) : QListView(parent), model_(new FieldListModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
}

void DataList::setRowSource(DataControl* control, const QString& listField, const QString& boundColumn) {
    model_->setRowSource(control, listField, boundColumn);
}

QVariant DataList::boundText() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_->boundValue(i.row()) : NullValue();
}

bool DataList::setBoundText(const QVariant& value) {
    const int r = model_->rowOf(value);
    setCurrentIndex(r >= 0 ? model_->index(r) : QModelIndex());
    return r >= 0;
}

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent), model_(new FieldListModel(this)) {
    setModel(model_);
    connect(this, &QComboBox::activated, this, [this] { commitToField(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { loadFromField(); });
}

void DataCombo::setRowSource(DataControl* control, const QString& listField, const QString& boundColumn) {
    model_->setRowSource(control, listField, boundColumn);
}

void DataCombo::bind(DataControl* dc, const QString& field) { attach(this, dc, field); }

QVariant DataCombo::boundText() const {
    const int r = currentIndex();
    if (r >= 0 && (!isEditable() || currentText() == itemText(r))) return model_->boundValue(r);
    if (isEditable() && !trimBlanks(currentText()).isEmpty()) return currentText();
    if (r < 0 && !unlisted_.isNull()) return unlisted_;
    return NullValue();
}

bool DataCombo::setBoundText(const QVariant& value) {
    const int r = model_->rowOf(value);
    const bool keep = r < 0 && !isEditable() && !trimBlanks(valueText(value)).isEmpty();
    unlisted_ = keep ? value : QVariant();
    setPlaceholderText(keep ? trimBlanks(valueText(value)) : QString());
    setCurrentIndex(r);
    if (r < 0 && isEditable()) setEditText(trimBlanks(valueText(value)));
    return r >= 0;
}

void DataCombo::loadFromField() {
    if (!dataSource()) return;
    loading_ = true;
    setBoundText(fieldValue());
    loading_ = false;
}

void DataCombo::commitToField() { write(boundText()); }

void DataCombo::showPopup() {
    QAbstractItemView* list = view();
    const int widest = list->sizeHintForColumn(0);
    if (widest > 0) {
        const int wanted = widest + 2 * list->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        list->setMinimumWidth(screen() ? std::min(wanted, screen()->availableGeometry().width()) : wanted);
    }
    QComboBox::showPopup();
}

void DataCombo::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    commitToField();
    emit lostFocus();
}

void FillList(QComboBox* list, const QString& spec) {
    list->clear();
    for (const data::PickItem& item : data::ParsePickList(spec)) list->addItem(item.text, item.code);
}

void chooseOrKeep(QComboBox* list, const QVariant& value) {
    const QString code = trimBlanks(valueText(value));
    for (int i = 0; i < list->count(); ++i) {
        if (trimBlanks(valueText(list->itemData(i))).compare(code, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return;
        }
    }
    if (code.isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    list->addItem(code, code);
    list->setCurrentIndex(list->count() - 1);
}

void SetSourceConnection(DataControl* dataControl) {
    if (!dataControl || dataControl->sourceConnection()) return;
    dataControl->setSourceConnection(&data::MainConnection());
}

}  // namespace controls
