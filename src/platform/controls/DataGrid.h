#pragma once
// The grid over a data control (bound to a database recordset, or to an array-backed
// control's row array): columns by field with captions and formats, picture columns
// chosen by value, several selected rows, in-cell editing where the window allows it,
// filter entry (a criteria row at the top while the data control's filter bar is on), and
// keyboard navigation. The current row follows the data control's and the other way round.
// Cells are read from the rows already read: the grid shows the first rows of a large result
// while the rest are still being read, and grows as they come in.

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTableView>

namespace controls {

class DataControl;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString caption;
        QString field;
        QString format;  // "MM/DD/YYYY", "#,##0.00", "0", "Yes/No", "1=Open|0=Closed", ... or empty
        bool picture = false;
        QHash<QString, QPixmap> pictures;  // value text -> picture
        int index = -1;                    // field index in the recordset
    };

    explicit GridModel(QObject* parent = nullptr);
    void setDataControl(DataControl* control);
    DataControl* dataControl() const { return dc_; }
    QList<Column>& columns() { return columns_; }
    void setAllowUpdate(bool allow) { allowUpdate_ = allow; }
    bool allowUpdate() const { return allowUpdate_; }
    // Rows before the data rows (1 during filter entry: the criteria row).
    int headRows() const;
    void reset();
    // Adds columns after the others, keeping the rows shown; returns the first one's index.
    int appendColumns(QList<Column> columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The text a value shows under a column format ("Currency": "$1,234.50"; "1=Open|0=Closed":
    // what each code means). Texts show without the blanks that pad them. Money, and any value
    // when `money` says that its column holds money, is rounded from the amount as money rounds.
    static QString formatValue(const QVariant& value, const QString& format, bool money = false);
    // A money value without a format of its own: two decimals, up to four when they count.
    static QString moneyText(const QVariant& value);

private:
    void resolveColumns();
    void rowsArrived();
    QPointer<DataControl> dc_;
    int shown_ = -1;  // data rows shown while the rest are read; -1: every row
    QList<Column> columns_;
    bool allowUpdate_ = false;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataControl(DataControl* control);
    DataControl* dataControl() const { return model_->dataControl(); }
    // Adds a column showing a field; returns its index.
    int addColumn(const QString& caption, const QString& field, const QString& format = QString());
    // A column of addColumns: caption, field and format as addColumn takes them.
    struct ColumnSpec {
        QString caption;
        QString field;
        QString format;
    };
    // Adds several columns at once, so that the view lays out its header once rather than once
    // per column; returns the first one's index.
    int addColumns(const QList<ColumnSpec>& columns);
    // A picture column: the picture shown is chosen by the field's value.
    int addPictureColumn(const QString& field, const QString& caption = QString());
    void setPictureTranslation(const QString& field, const QVariant& value, const QPixmap& picture);
    void clearColumns();
    int columnOf(const QString& field) const;

    void setCaption(const QString& caption) { caption_ = caption; }
    QString caption() const { return caption_; }

    // Whether cells accept typing (written to the data control's current row).
    void setAllowUpdate(bool allow);
    bool allowUpdate() const { return model_->allowUpdate(); }
    // 3: the whole current row highlighted; 6: a floating editor on the current cell.
    void setMarqueeStyle(int style);
    int marqueeStyle() const { return marquee_; }
    // Several rows may be selected at once.
    void setMultiSelect(bool multi);
    // Positions (0-based, in the data control's rows) of the selected rows, in order.
    QList<int> selectedPositions() const;
    // Completes the pending cell input (the criteria row included).
    void commitPendingInput();

    GridModel* gridModel() const { return model_; }

    // Makes the row the grid shows as current the data control's current row.
    void syncPositionToView();

signals:
    void dblClick();

protected:
    // The clicked row becomes the current row of the rows behind the grid, also when the
    // grid already showed it as current while their cursor had moved elsewhere.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter on a row of a grid that takes no typing does what a double-click does (the
    // lists' Edit). Tab and Shift+Tab leave the grid for the next control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followDataControl();
    void updateTriggers();
    // Widens every column to its caption and, once the first rows are there, to its text
    // (never narrower than it is); the last column takes the rest of the width.
    void fitColumns();
    // The same for the columns from `first` on (all of them while no rows were measured yet).
    void fitColumnsFrom(int first);
    GridModel* model_;
    QString caption_;
    int marquee_ = 3;
    bool syncing_ = false;
    bool fittedToRows_ = false;
};

}  // namespace controls
