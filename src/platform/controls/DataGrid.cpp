#include "platform/controls/DataGrid.h"

#include "platform/controls/DataControl.h"
#include "platform/controls/FieldText.h"
#include "platform/data/DbError.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>
#include <unordered_map>

namespace controls {

namespace {

// Caption sizes as a header of the given font and style measures them, with and without
// room for a sort arrow; shared by every grid (the same captions show again and again).
struct CaptionSizes {
    QHash<QString, QSize> plain, withArrow;
};

CaptionSizes& captionSizes(const QString& fontAndStyle) {
    static std::unordered_map<QString, CaptionSizes> all;  // entries stay where they are
    return all[fontAndStyle];
}

// The column header. Qt measures every caption again whenever the model resets or columns
// are added (for the header's height and for the widths the grid fits to captions); a
// caption's size only changes with its text, the font or the style, so each is measured
// once. Grid captions carry no icons or fonts of their own.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        // As QTableView sets up its own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        if (!model()) return QHeaderView::sectionSizeFromContents(logicalIndex);
        if (!sizes_) sizes_ = &captionSizes(font().key() + QLatin1Char('|') + style()->name());
        QHash<QString, QSize>& sizes = isSortIndicatorShown() ? sizes_->withArrow : sizes_->plain;
        const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        auto it = sizes.constFind(caption);
        if (it == sizes.cend()) it = sizes.insert(caption, QHeaderView::sectionSizeFromContents(logicalIndex));
        return *it;
    }

    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) sizes_ = nullptr;
        QHeaderView::changeEvent(e);
    }

private:
    mutable CaptionSizes* sizes_ = nullptr;
};

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setDataControl(DataControl* control) {
    if (dc_) disconnect(dc_, nullptr, this, nullptr);
    dc_ = control;
    if (dc_) {
        connect(dc_, &DataControl::recordsetChangeComplete, this, &GridModel::reset);
        connect(dc_, &DataControl::filterEntryChanged, this, &GridModel::reset);
        connect(dc_, &DataControl::rowsFetched, this, &GridModel::rowsArrived);
        connect(dc_, &DataControl::fieldChangeComplete, this, [this] {
            const int row = dc_->position();
            if (row >= 0) emit dataChanged(index(row + headRows(), 0), index(row + headRows(), columnCount() - 1));
        });
    }
    reset();
}

int GridModel::headRows() const { return dc_ && dc_->isFilterEntry() ? 1 : 0; }

void GridModel::reset() {
    beginResetModel();
    resolveColumns();
    // A result still being read shows the rows read so far.
    shown_ = dc_ && dc_->isOpen() && !dc_->recordset().isFetched() ? dc_->recordset().fetchedCount() : -1;
    endResetModel();
}

void GridModel::rowsArrived() {
    if (shown_ < 0 || !dc_) return;
    const bool done = dc_->recordset().isFetched();
    const int n = done ? dc_->rowCount() : dc_->recordset().fetchedCount();
    if (n < shown_) {
        reset();
    } else if (n > shown_) {
        beginInsertRows(QModelIndex(), shown_ + headRows(), n - 1 + headRows());
        shown_ = done ? -1 : n;
        endInsertRows();
    } else if (done) {
        shown_ = -1;
    }
}

int GridModel::appendColumns(QList<Column> columns) {
    const int first = columns_.size();
    if (columns.isEmpty()) return first;
    for (Column& c : columns) c.index = dc_ && dc_->isOpen() ? dc_->recordset().fieldIndex(c.field) : -1;
    beginInsertColumns(QModelIndex(), first, first + columns.size() - 1);
    columns_.append(std::move(columns));
    endInsertColumns();
    return first;
}

void GridModel::resolveColumns() {
    for (Column& c : columns_) c.index = dc_ && dc_->isOpen() ? dc_->recordset().fieldIndex(c.field) : -1;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dc_ || !dc_->isOpen()) return headRows();
    return (shown_ >= 0 ? shown_ : dc_->rowCount()) + headRows();
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

namespace {

// A value as a cell shows it without a format: a text without the blanks that pad it in memory.
QString plainCellText(const QVariant& value) {
    QString t = valueText(value);
    if (value.metaType().id() == QMetaType::QString)
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// What a coded value means under a format listing the codes ("1=Open|0=Closed"); a value the
// list does not name shows as it stands.
QString codedCellText(const QVariant& value, const QString& format) {
    const QString code = plainCellText(value).trimmed();
    for (const QString& entry : format.split(QLatin1Char('|'))) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0 && entry.left(eq).compare(code, Qt::CaseInsensitive) == 0) return entry.mid(eq + 1);
    }
    return code;
}

}  // namespace

QString GridModel::moneyText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    const Money m = value.userType() == qMetaTypeId<Money>() ? value.value<Money>() : Money::fromDouble(value.toDouble());
    QString t = m.toString(4);
    // Two decimals always, the third and fourth only when they say something.
    while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char('.')) > 3) t.chop(1);
    return t;
}

QString GridModel::formatValue(const QVariant& value, const QString& format, bool money) {
    if (!value.isValid() || value.isNull()) return QString();
    if (format.isEmpty()) return plainCellText(value);
    if (format.contains(QLatin1Char('='))) return codedCellText(value, format);
    // A flag held as a number: non-zero is "Yes".
    if (format.compare(QLatin1String("Yes/No"), Qt::CaseInsensitive) == 0)
        return value.toDouble() != 0 || value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    // Amounts are rounded as money rounds, from the amount itself.
    if (format.compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0)
        return formatNumberValue(value, QStringLiteral("$#,##0.00;($#,##0.00)"), true);
    if (format.contains(QLatin1Char('#')) || format.contains(QLatin1Char('0'))) return formatNumberValue(value, format, money);
    if (format.compare(QLatin1String("MM/DD/YYYY"), Qt::CaseInsensitive) == 0) {
        if (value.typeId() == QMetaType::QDate) return types::mdy(value.toDate());
        if (value.typeId() == QMetaType::QDateTime) return types::mdy(value.toDateTime().date());
    }
    return plainCellText(value);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!dc_ || !index.isValid() || index.column() >= columns_.size()) return QVariant();
    const Column& c = columns_.at(index.column());
    const int head = headRows();
    if (index.row() < head) {
        if (role == Qt::DisplayRole || role == Qt::EditRole) return dc_->filterCriterion(c.field);
        if (role == Qt::BackgroundRole) return QApplication::palette().alternateBase();
        return QVariant();
    }
    if (c.index < 0) return QVariant();
    const QVariant v = dc_->recordset().valueAt(index.row() - head, c.index);
    if (c.picture) {
        if (role == Qt::DecorationRole) return c.pictures.value(valueText(v));
        if (role == Qt::ToolTipRole) return valueText(v);
        return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Yes/no columns read, and are edited, the same in every grid.
        if (c.format.isEmpty() && !v.isNull() && dc_->recordset().field(c.index).type == data::ColType::Bool)
            return v.toDouble() != 0 || v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    }
    if (role == Qt::DisplayRole) {
        // Money reads as money in every grid: "8.50", never "8.5".
        const bool money = dc_->recordset().field(c.index).type == data::ColType::Money;
        if (c.format.isEmpty() && money) return moneyText(v);
        return formatValue(v, c.format, money);
    }
    if (role == Qt::EditRole) return valueText(v);
    return QVariant();
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Horizontal) return section < columns_.size() ? columns_.at(section).caption : QVariant();
    return section < headRows() ? QStringLiteral("?") : QVariant(section - headRows() + 1);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!dc_ || !index.isValid() || index.column() >= columns_.size()) return f;
    const Column& c = columns_.at(index.column());
    if (index.row() < headRows()) return (f | Qt::ItemIsEditable) & ~Qt::ItemIsSelectable;
    if (allowUpdate_ && !c.picture && c.index >= 0 && !dc_->recordset().field(c.index).readOnly &&
        !dc_->recordset().isReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!dc_ || role != Qt::EditRole || !index.isValid()) return false;
    const Column& c = columns_.at(index.column());
    if (index.row() < headRows()) {
        dc_->setFilterCriterion(c.field, value.toString());
        emit dataChanged(index, index);
        return true;
    }
    if (!(flags(index) & Qt::ItemIsEditable)) return false;
    const data::FieldInfo field = dc_->recordset().field(c.index);
    QVariant typedValue;
    // A number cell refuses what is no number of its column and keeps its value.
    if (isNumberType(field.type)) {
        const TypedNumber typed = readTypedNumber(value.toString(), field.type);
        if (typed.refused()) {
            ui::msg(typed.refusal);
            return false;
        }
        typedValue = typed.value;
    } else {
        typedValue = valueFromText(value.toString(), field);
    }
    dc_->setPosition(index.row() - headRows());
    try {
        dc_->setValue(c.field, typedValue);
    } catch (const data::DbError& e) {
        dc_->reportError({e.number(), e.description(), c.field, QStringLiteral("DataGrid")});
        return false;
    }
    return true;
}

// --- the view -----------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setHorizontalHeader(new GridHeader(this));
    setModel(model_);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    updateTriggers();
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (syncing_ || !dataControl() || !current.isValid()) return;
        const int row = current.row() - model_->headRows();
        if (row >= 0 && row != dataControl()->position()) {
            syncing_ = true;
            dataControl()->setPosition(row);
            syncing_ = false;
        }
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::followDataControl);
    // The current row may be among rows that arrive later.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &DataGrid::followDataControl);
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumns);
}

// Widens each column to its caption and, the first time rows show, to the text of the rows
// that fit on screen; the rows below them are not measured (a list may hold thousands).
void DataGrid::fitColumns() { fitColumnsFrom(0); }

void DataGrid::fitColumnsFrom(int first) {
    QHeaderView* header = horizontalHeader();
    const bool rows = model_->rowCount() > model_->headRows();
    if (rows && !fittedToRows_) first = 0;
    const int widest = std::max(header->defaultSectionSize(), fontMetrics().averageCharWidth() * 40);
    const int screenHeight = std::max(viewport()->height(), height());
    header->setResizeContentsPrecision(std::max(1, screenHeight / verticalHeader()->defaultSectionSize() + 1));
    for (int col = first; col < model_->columnCount(); ++col) {
        if (model_->columns().at(col).picture) continue;
        int width = std::max(header->sectionSize(col), header->sectionSizeHint(col));
        if (rows && !fittedToRows_) width = std::max(width, std::min(sizeHintForColumn(col), widest));
        if (width != header->sectionSize(col)) header->resizeSection(col, width);
    }
    if (rows) fittedToRows_ = true;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typing = editTriggers() != QAbstractItemView::NoEditTriggers;
    if (enter && !typing && state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid() && currentIndex().row() >= model_->headRows()) {
        event->accept();
        emit dblClick();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::setDataControl(DataControl* control) {
    if (DataControl* old = dataControl()) disconnect(old, nullptr, this, nullptr);
    model_->setDataControl(control);
    if (control) {
        connect(control, &DataControl::moveComplete, this, &DataGrid::followDataControl);
        connect(control, &DataControl::filterEntryChanged, this, &DataGrid::updateTriggers);
    }
}

int DataGrid::addColumn(const QString& caption, const QString& field, const QString& format) {
    return addColumns({{caption, field, format}});
}

int DataGrid::addColumns(const QList<ColumnSpec>& columns) {
    QList<GridModel::Column> added;
    for (const ColumnSpec& spec : columns) {
        GridModel::Column c;
        c.caption = spec.caption;
        c.field = spec.field;
        c.format = spec.format;
        added.append(std::move(c));
    }
    // Only the new columns are measured: a grid of a hundred columns is built in linear time.
    const int first = model_->appendColumns(std::move(added));
    fitColumnsFrom(first);
    return first;
}

int DataGrid::addPictureColumn(const QString& field, const QString& caption) {
    GridModel::Column c;
    c.caption = caption;
    c.field = field;
    c.picture = true;
    const int col = model_->appendColumns({std::move(c)});
    fitColumnsFrom(col);
    horizontalHeader()->resizeSection(col, 24);
    return col;
}

void DataGrid::setPictureTranslation(const QString& field, const QVariant& value, const QPixmap& picture) {
    for (GridModel::Column& c : model_->columns())
        if (c.picture && c.field.compare(field, Qt::CaseInsensitive) == 0) c.pictures.insert(valueText(value), picture);
    viewport()->update();
}

void DataGrid::clearColumns() {
    model_->columns().clear();
    model_->reset();
}

int DataGrid::columnOf(const QString& field) const {
    const auto& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DataGrid::setAllowUpdate(bool allow) {
    model_->setAllowUpdate(allow);
    updateTriggers();
}

void DataGrid::setMarqueeStyle(int style) {
    marquee_ = style;
    setSelectionBehavior(style == 6 ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    updateTriggers();
}

void DataGrid::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedPositions() const {
    QList<int> out;
    const int head = model_->headRows();
    const QModelIndexList rows = selectionModel()->selectedRows();
    for (const QModelIndex& i : rows)
        if (i.row() >= head) out << i.row() - head;
    if (out.isEmpty()) {
        // Cell selection (marquee 6): the rows of the selected cells.
        for (const QModelIndex& i : selectionModel()->selectedIndexes())
            if (i.row() >= head && !out.contains(i.row() - head)) out << i.row() - head;
    }
    std::sort(out.begin(), out.end());
    return out;
}

void DataGrid::commitPendingInput() {
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != this && isAncestorOf(editor) && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (DataControl* dc = dataControl()) dc->applyFilter();
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    syncPositionToView();
}

void DataGrid::syncPositionToView() {
    DataControl* dc = dataControl();
    const QModelIndex current = currentIndex();
    if (!dc || syncing_ || !current.isValid()) return;
    const int row = current.row() - model_->headRows();
    if (row < 0 || row == dc->position()) return;
    syncing_ = true;
    dc->setPosition(row);
    syncing_ = false;
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (state() != QAbstractItemView::EditingState) emit dblClick();
}

void DataGrid::followDataControl() {
    DataControl* dc = dataControl();
    if (!dc || syncing_) return;
    const int row = dc->position();
    if (row < 0) return;
    const int viewRow = row + model_->headRows();
    if (currentIndex().row() == viewRow) return;
    syncing_ = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex idx = model_->index(viewRow, std::max(0, col));
    if (idx.isValid()) {
        selectionModel()->setCurrentIndex(idx, marquee_ == 6 ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    syncing_ = false;
}

void DataGrid::updateTriggers() {
    const bool typing = model_->allowUpdate() || (dataControl() && dataControl()->isFilterEntry());
    setEditTriggers(typing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                           : QAbstractItemView::NoEditTriggers);
}

}  // namespace controls
