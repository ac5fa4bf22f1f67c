#pragma once
// `SelectPath`: the folder picker of the customer account editor. The user picks a drive
// and a folder; Save puts the folder, ending in the separator, into the editor's
// "Path To Files:" field (`txtPathToFiles` of the open `CustomerMaintenanceEdit`). The
// picker returns nothing to its opener and never runs anything.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

class SelectPath : public QDialog {
    Q_OBJECT
public:
    explicit SelectPath(QWidget* parent = nullptr);

    // The folder chosen so far (`SelectedFolder`).
    QString selectedFolder() const { return SelectedFolder; }
    // The folder list's current folder (tests, and what a move of the list selects).
    void setFolder(const QString& path);

    // The longest folder Save accepts, before the separator is added.
    static constexpr int kMaxPath = 240;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void Drive1_Change();
    void Dir1_Change(const QString& folder);
    void cmdSave_Click();
    void cmdExit_Click();
    void place();

    QComboBox* drive1_ = nullptr;
    QTreeView* dir1_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
    QString SelectedFolder;
    QString shownDrive_;
    QString listFolder_;  // the folder list's current folder
};
