#pragma once
// The order history chooser `HistoryType` and its two viewers `OrderTypeHistory` and
// `DiscrepancyHistory`: read-only lists of one order's type changes and discrepancy-flag
// changes, oldest first. The order is HistoryOrderId's order under the customer it names.
// Whoever opens the chooser sets HistoryOrderId first.

#include <QDialog>
#include <QList>
#include <QString>

class QRadioButton;

namespace controls {
class DataControl;
class DataGrid;
}

namespace codes::order {

struct HistoryColumn {
    QString caption;
    QString field;
    int twips = 0;
    bool check = false;  // shown as a check box
};

struct HistoryViewerSpec {
    QString name;     // window name, also the source name of the error trace
    QString caption;
    QString table;
    QString sortField;
    QSize twips;      // window size
    QList<HistoryColumn> columns;
};

const HistoryViewerSpec& orderTypeHistorySpec();
const HistoryViewerSpec& discrepancyHistorySpec();

class HistoryViewer : public QDialog {
    Q_OBJECT
public:
    explicit HistoryViewer(const HistoryViewerSpec& spec, QWidget* parent = nullptr);
    controls::DataControl* dataControl() const { return data_; }
    controls::DataGrid* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openData();
    const HistoryViewerSpec& spec_;
    controls::DataControl* data_;
    controls::DataGrid* grid_;
};

class HistoryType : public QDialog {
    Q_OBJECT
public:
    explicit HistoryType(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ok();
    QRadioButton* orderStatus_;
    QRadioButton* orderType_;
    QRadioButton* discrepancy_;
};

}  // namespace codes::order
