#pragma once
// `frmProcessBackorders` ("Processing Backorders"): runs the back-order run of the current
// customer (BackorderRun.h) and shows the order, product and action of the line in hand and
// how many orders are done. Start runs it once; Cancel stops it after the order in hand and
// closes the window once the run has returned; after the run Cancel reads "Done".

#include <QDialog>
#include <QString>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orders::desk {

inline const QString kProcessBackordersWindow = QStringLiteral("frmProcessBackorders");

class frmProcessBackorders : public QDialog {
    Q_OBJECT
public:
    explicit frmProcessBackorders(QWidget* parent = nullptr);

    bool running() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void cmdStart_Click();
    void cmdCancel_Click();

    QLineEdit* txtOrderId_ = nullptr;
    QLineEdit* txtPubId_ = nullptr;
    QLineEdit* txtStatus_ = nullptr;
    QProgressBar* prgOrders_ = nullptr;
    QPushButton* cmdStart_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool CancelProcess = false;
    bool running_ = false;
};

}  // namespace orders::desk
