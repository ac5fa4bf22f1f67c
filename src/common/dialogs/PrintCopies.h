#pragma once
// `PrintCopies`: the number of copies, a page range and collation before something is
// printed. The dialog hands its choice back through the shared print values, which the
// document printing of other windows also sets and reads.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The shared print values.
struct PrintCopiesState {
    int PrintCopyCount = 1;
    bool PrintPagesOnly = false;  // a page range was chosen
    int PrintFromPage = 0;        // 0 when left empty
    int PrintToPage = 0;          // 0 when left empty
    bool PrintCollate = false;
    bool PrintCopiesCancelled = false;  // the user left with Cancel
};

PrintCopiesState& printCopiesState();

class PrintCopies : public QDialog {
    Q_OBJECT
public:
    explicit PrintCopies(QWidget* parent = nullptr);
    // Cancel, Escape and the close box all leave as Cancel does.
    void reject() override;

private:
    void txtPages_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* txtCopies_ = nullptr;
    QRadioButton* optAllPages_ = nullptr;
    QRadioButton* optPages_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtTo_ = nullptr;
    QCheckBox* chkCollateCopies_ = nullptr;
};
