#pragma once
// The order editor `OrderEdit` ("Order Edit"): one order in a working set (OrderWorkingSet)
// while it is edited, saved whole through the order's save (OrderSave). Opened through
// OpenOrderEditor (OrderEditorEntry.h).

#include "orders/core/OrderSave.h"
#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/editor/OrderEditorEntry.h"
#include "platform/data/UnresolvedSave.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <exception>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace controls {
class DataCombo;
class DataControl;
class DataGrid;
class DateInput;
class TextInput;
}  // namespace controls

namespace orders::core {
struct OrderWriteResult;
}  // namespace orders::core

namespace orders::editor {

class OrderEdit : public QDialog {
    Q_OBJECT
public:
    explicit OrderEdit(QWidget* parent = nullptr);
    ~OrderEdit() override;

    // Builds the working set for the mode ("A", "C", "E") and the order (the source order
    // for "C"; for "A" only its customer counts). False when the order cannot be read (said
    // why).
    bool openOrder(const QString& mode, const OrderRef& order);

    core::OrderWorkingSet& workingSet() { return *set_; }
    OrderEditResult editResult() const { return result_; }
    const core::OrderTypeFlags& orderTypeFlags() const { return flags_; }

    // Whether a status may be set on a line of this order (line editor, status menu).
    bool ValidStatus(const QString& status, bool bAutoShip) const;

    // The activation steps (first showing, and after each dialog the editor opened).
    void Form_Activate();
    void SetFormState();
    void LoadOrderTypeFlags();
    void SetDueDateFromOrderType();
    // The order checks (ValidateOrder) over the working set: the first that fails is shown
    // and its control takes the focus. True when all pass.
    bool checkOrder();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OrderEditLayout;
    // Cancel, Escape and the window's close box: a new order that has lines is entered work,
    // so the user is asked before it is thrown away. A save of unknown outcome is asked after
    // first: stored, the editor closes as saved; still unknown, the user is told so. True when
    // the editor may close.
    bool mayDiscard();
    // Before closing, an earlier save of unknown outcome is asked after: stored, the editor
    // closes as saved; not stored (or none pending), the usual question decides; while the
    // server cannot say, the user is told so and decides.
    enum class CloseAnswer {
        Usual,
        Close,
        Stay
    };
    CloseAnswer settleEarlierSaveOnClose();
    void buildWindow();
    void connectHandlers();
    void connectFieldHandlers();
    void bindWorkingSet();
    void buildWorkingCopies();
    void refreshHeaderControls();
    void refreshGrids();
    void applyClosedOrderLocks();
    QWidget* control(const QString& name) const;
    bool saveAllowed();
    void addHeaderModHistoryRow();
    void reportSaveFailure(const std::exception_ptr& error, bool inTransaction);
    core::HeaderPreparation headerPreparation() const;
    // Right after the commit: the working set is the stored order from now on.
    void takeSavedOrder(const core::OrderWriteResult& written);
    // What a save whose commit's outcome is not known wrote, kept until the server says.
    struct EarlierSave {
        core::OrderWriteResult written;
        // The header as that save wrote it.
        QVariant ordTyp, ordDte, problem;
        // The history rows it wrote: those before these counts.
        int modHistoryRows = 0;
        int lineStatRows = 0;
    };
    // A failed save: true when its outcome is not known; the working set then stays as that
    // save wrote it, so that the next Save writes it again or only what changed since.
    bool keepUnknownSave(const std::exception_ptr& error, bool wrote, const core::OrderWriteResult& written);
    // Before a Save: an earlier save of unknown outcome is asked after. Stored, the working
    // set becomes that stored order, and the Save writes what changed since against the
    // versions it left; not stored, the Save writes it anew. Throws CommitUnknown while the
    // server cannot say.
    void resolveEarlierSave();

    // Header field handlers.
    void txtOrderType_LostFocus();
    void txtClockNo_LostFocus();
    void txtDueDate_GotFocus();
    void txtDueDate_LostFocus();
    void txtModifyDate_LostFocus();
    void chkSameAsShipTo_Click();
    // Runs the leave logic of the focused header field, as leaving it would; false (and
    // nothing run) when a header box refuses what it holds.
    bool leaveFocusedField();
    void refuseWebOrderType();

    // Buttons.
    void cmdSave_Click();
    void cmdEdit_Click();
    void cmdHistory_Click();
    void cmdSplit_Click();
    void cmdBOM_Click();
    // Ctrl+Shift+B: the current line's bill of materials level by level (QvCustomerProductDetail).
    void lineBomGrid_Key();
    bool prepareLineBom();
    void openLineBomWindow(const QString& name, QPushButton* button);
    void cmdClearBOM_Click();
    void cmdAllBOMs_Click();
    void cmdEditShip_Click();
    void lineNavigatorPressed(int button, bool* cancel);
    void boxNavigatorPressed(int button, bool* cancel);
    void showStatusMenu();
    // Opens a dialog of the order road by window name on the working set; false when it is
    // not available. Runs the activation steps afterwards.
    bool openOrderDialog(const QString& name, const OrderDialogContext& context, QWidget* button = nullptr);

    std::unique_ptr<core::OrderWorkingSet> set_;
    QString mode_;
    OrderEditResult result_;
    core::OrderTypeFlags flags_;
    bool firstActivation_ = true;
    bool closing_ = false;
    bool webTypeRefused_ = false;
    QDate lastModifyDte_;
    QString dueDateOnEntry_;
    qint32 headerReasonId_ = 0;
    QString headerComment_;
    // A save whose commit lost its answer, and the server could not say whether it was
    // stored: its transaction and what it wrote, until the server says.
    data::UnresolvedSave earlierSave_;
    std::optional<EarlierSave> earlierWrite_;
    // An earlier save made the status mail due and its own follow-up did not send it: it goes
    // after the next commit.
    bool earlierMailDue_ = false;
    // The routing and mail of an earlier save found stored at a Save: the next committed save
    // routes and mails in their place; when the editor closes first, they run then.
    data::FollowUp earlierFollowUp_;
    // The stored order type, date and problem flag as the editor opened the order.
    QVariant storedOrdTyp_, storedOrdDte_, storedProblem_;

    // Controls the code reaches often (all are found by name too).
    QTabWidget* SSTab1_ = nullptr;
    QTabWidget* SSTab2_ = nullptr;
    controls::DataControl* datOrderHeader_ = nullptr;
    controls::DataControl* datWorkingOrderDetail_ = nullptr;
    controls::DataControl* Shipping_ = nullptr;
    controls::DataControl* datModHistory_ = nullptr;
    controls::DataControl* datLineStatHist_ = nullptr;
    controls::DataControl* datQVCustProdDetail_ = nullptr;
    controls::DataGrid* tgPub_ = nullptr;
    controls::DataGrid* tgShipping_ = nullptr;
    controls::DataCombo* txtOrderType_ = nullptr;
    controls::DataCombo* cboShippingMethod_ = nullptr;
    controls::DateInput* txtDueDate_ = nullptr;
    controls::DateInput* txtModifyDate_ = nullptr;
    QLabel* lblOrderNum_ = nullptr;
    QLabel* lblOrderDate_ = nullptr;
    QLabel* lblOrderStatus_ = nullptr;
    QCheckBox* chkSuppressEmail_ = nullptr;
    QCheckBox* chkSameAsShipTo_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QHash<QString, controls::DataControl*> lists_;
};

}  // namespace orders::editor
