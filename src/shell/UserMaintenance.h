#pragma once
// The user list: every active user of the Security table with the scanner gun and the
// rights as columns. Edit, Add (the navigator's add) and Copy User open the modal user
// editor on the list's data control; the navigator deletes after asking; Print Bar Code
// prints the user's badge; Change TARQBuy Password replaces the purchasing-system password.

#include "common/Session.h"

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;
class QPushButton;

namespace controls {
class DataControl;
class DataGrid;
struct DataError;
enum class NavButton;
enum class ChangeReason;
}  // namespace controls

namespace shell {

class UserMaintenance : public QWidget, public CustomerRows {
    Q_OBJECT
public:
    explicit UserMaintenance(QWidget* parent = nullptr);
    ~UserMaintenance() override;

    // RefreshForms: the list's data control opens again.
    void requeryCustomerRows() override;

    controls::DataControl* dataControl() const { return TData1; }
    QString listFilter() const { return listFilter_; }

    // Prints badges to this PDF file instead of the chosen printer (tests).
    static void setBadgePrintFile(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void TData1_OpenData();
    void Form_Activate();
    void cmdEdit_Click();
    void cmdAdd_Click();
    void cmdCopyUser_Click();
    void TData1_ButtonPressed(controls::NavButton button, bool* cancel);
    void TData1_Error(const controls::DataError& error, bool* cancelDisplay);
    void cmdPrintBarCode_Click();
    void cmdChangeTARQBuyPassword_Click();
    void cmdCancel_Click();

    bool confirmDelete();
    void deleteCurrentUser();
    void openEditor();
    void closeWindow();

    controls::DataControl* TData1;
    controls::DataGrid* TDBGrid1;
    QPushButton* cmdEdit;
    QPushButton* cmdAdd;
    QPushButton* cmdCopyUser;
    QPushButton* cmdPrintBarCode;
    QPushButton* cmdChangeTARQBuyPassword;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QPointer<QMdiSubWindow> frame_;
    QString listFilter_;      // `ListFilter`
    QString lastNavButton_;   // `LastNavButton`
    bool closing_ = false;
};

// The purchasing-system password as stored: the answer padded with blanks or cut to 20
// characters, each character combined with the mask ([SECURITY] TarqBuyPasswordMask of the
// shared settings file).
QString tarqBuyScramble(const QString& answer);

}  // namespace shell
