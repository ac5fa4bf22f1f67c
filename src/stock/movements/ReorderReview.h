#pragma once
// The reorder review "Reorder Review/Stock Analysis": walks through the current customer's
// products at or below their break point, shows the product's header, its reorder record
// and its usage by week, month and quarter, and proposes an open reorder record for the
// product in view at each activation, on each move and after the editor closes. Edit, History and Chart
// open the reorder editor, the reorder history and the usage chart viewer. It follows a
// change of the current customer.

#include "common/Session.h"
#include "stock/movements/UsageStatistics.h"

#include <QSet>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace controls {
class DataControl;
class DataGrid;
}  // namespace controls

namespace stock::movements {

inline const QString kReorderReview = QStringLiteral("ReorderReview");
inline const QString kReorderEdit = QStringLiteral("ReOrderEdit");
inline const QString kReorderHistory = QStringLiteral("ReOrderHistory");
inline const QString kReorderChart = QStringLiteral("ReOrderReports");
inline const QString kNoReorderProducts = QStringLiteral("No Products Need to be ReOrdered At This Time.");
inline const QString kNothingToChart = QStringLiteral("No Records to chart!");

class ReorderReview : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit ReorderReview(QWidget* parent = nullptr);

    QLineEdit* txtPRODUCTNO;
    QLineEdit* txtREV;
    QLineEdit* txtClass;
    QLineEdit* txtDESC;
    QLineEdit* txtAUTHOR;
    QLineEdit* txtEMAIL;
    QLineEdit* txtREORDERPT;
    QLineEdit* txtMAXOH;
    QLineEdit* txtUOM;
    QLineEdit* txtREORDERQTY;
    QLineEdit* txtREORDERDOLLARS;
    QCheckBox* chkRelease;
    QCheckBox* chkRecieved;
    QLineEdit* txtRELEASEDATE;
    QLineEdit* txtBYWHOM;
    QLabel* lblONORDER;
    QPushButton* cmdHistory;
    QPushButton* cmdEdit;
    QTabWidget* sstUSAGESTATISTICS;
    controls::DataGrid* tgWeekly;
    controls::DataGrid* tgMONTHLY;
    controls::DataGrid* tgQuarterly;
    controls::DataControl* TDCProducts;
    controls::DataControl* TDCReOrder;
    controls::DataControl* TDCWeekly;
    controls::DataControl* TDCMonthly;
    controls::DataControl* TDCQuarterly;
    QPushButton* cmdChart;
    QPushButton* cmdClose;

    // Runs each time the window becomes the active window (its first showing included): an
    // empty list ends the window; otherwise the on-order rule and the proposal.
    void Form_Activate();
    // Proposes an open reorder record for the product in view when it has none.
    void GetCalculatedFields();
    void cmdEdit_Click();
    void cmdHistory_Click();
    void cmdChart_Click();
    void cmdClose_Click();

    void requeryCustomerRows() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void openProducts();
    void openReorders();
    void applyOnOrderRule();
    void openUsage(controls::DataControl* rows, UsagePeriod period);
    QString currentProduct() const;
    controls::DataControl* visibleUsage() const;  // the usage rows of the visible tab
    void closeWindow();
    void warnOnce(const QString& product, const QString& message);

    CustomerKey customer_;
    QSet<QString> warned_;  // products already told of lacking a proposal
    void becameActive();

    bool shown_ = false;
    bool active_ = false;  // activated and not left for another window since
};

}  // namespace stock::movements
