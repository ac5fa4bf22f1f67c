#pragma once
// `Processing`: runs the stockroom-dictionary refresh when it is first activated, shows
// its progress, lets the user ask it to stop, and closes itself when the refresh returns.
// The refresh itself belongs to the imports; it is installed here by a static
// RefreshStockroomRegistration and drives the window through the methods below.

#include <QDialog>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

// The refresh's stop flag: false when a refresh starts, true once the user pressed Cancel.
// The refresh reads it before each record.
struct RefreshState {
    bool RefreshCancelled = false;
};

RefreshState& refreshState();

class Processing;

// The refresh that the window runs; the window is handed in for the progress.
using RefreshRoutine = std::function<void(Processing& window)>;
void setRefreshStockroom(RefreshRoutine routine);

struct RefreshStockroomRegistration {
    explicit RefreshStockroomRegistration(RefreshRoutine routine) { setRefreshStockroom(std::move(routine)); }
};

class Processing : public QDialog {
    Q_OBJECT
public:
    explicit Processing(QWidget* parent = nullptr);
    ~Processing() override;

    // For the refresh: the bar's maximum (the file's length in bytes) before the first record.
    void setProgressMaximum(int maximum);
    // For the refresh, before each record it goes on with: the characters read so far (this
    // record included) and the counts of the records finished so far; then the user
    // interface runs pending events (a click on Cancel among them).
    void showProgress(int charactersRead, int recordsRead, int recordsAdded, int inventoryAdded);
    // Closes the window (the refresh may do so itself after a failed write).
    void unload();

    // True while a refresh runs in any Processing window.
    static bool refreshRunning();

    // The user cannot close the window: Escape does nothing.
    void reject() override {}

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void activate();
    void Form_Activate();
    void cmdCancel_Click();

    QLineEdit* txtRead_ = nullptr;
    QLineEdit* txtAdded_ = nullptr;
    QLineEdit* txtInvAdd_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool started_ = false;
    bool unloading_ = false;
};
