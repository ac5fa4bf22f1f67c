#pragma once
// `Progress`: a "Please Wait" window that long actions show without waiting and drive as
// they go. It has no behaviour of its own and no Cancel.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class Progress : public QDialog {
    Q_OBJECT
public:
    explicit Progress(QWidget* parent = nullptr);

    // The stage in the large caption.
    void setStage(const QString& text);
    // The bar's range and value, and the percentage done in `lbl` ("45%").
    void setProgress(int value, int maximum);
    // The percentage in `lbl` as the action computes it.
    void setPercent(int percent);
    // Shows the Cancel button `cmdCancel`; once it is pressed, cancelled() is true.
    void allowCancel();
    bool cancelled() const { return cancelled_; }
    // Lets the window repaint (and the user interface breathe) after a step.
    static void yield();
    // Closes the window at the end of the action.
    void unload();

    // The user cannot close the window: Escape does nothing.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* lblImporting_ = nullptr;
    QLabel* lbl_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool unloading_ = false;
    bool cancelled_ = false;
};
