#include "common/dialogs/SelectPath.h"

#include "common/Values.h"
#include "common/dialogs/DialogSupport.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kSelectPathSource = QStringLiteral("SelectPath");
const QString kEditor = QStringLiteral("CustomerMaintenanceEdit");
const QString kEditorField = QStringLiteral("txtPathToFiles");
const QString kPlacedBy = QStringLiteral("CustomerMaintenance");

ui::WindowRegistration selectPathRegistration({QStringLiteral("SelectPath"), ui::WindowKind::Dialog, [] { return new SelectPath; }});

// The drives of the machine: the file system roots, then the other mounted volumes.
QStringList drives() {
    QStringList out;
    for (const QFileInfo& d : QDir::drives()) out << QDir::toNativeSeparators(d.absoluteFilePath());
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || !QFileInfo(v.rootPath()).isDir()) continue;
        const QString root = QDir::toNativeSeparators(v.rootPath());
        if (!out.contains(root)) out << root;
    }
    return out;
}

// A folder as the folder list gives it: a root keeps its separator, other folders have none.
QString folderText(const QString& path) {
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (QDir(path).isRoot() && !native.endsWith(QDir::separator())) native += QDir::separator();
    return native;
}

}  // namespace

SelectPath::SelectPath(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SelectPath"));
    setWindowTitle(QStringLiteral("Set Path To Files"));
    // A normal resizable window with close box, minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);

    drive1_ = new QComboBox(this);
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->addItems(drives());

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(drive1_->currentText());
    dir1_ = new QTreeView(this);
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c) dir1_->hideColumn(c);
    dir1_->header()->hide();
    dir1_->setRootIndex(folders_->index(drive1_->currentText()));
    shownDrive_ = drive1_->currentText();
    listFolder_ = folderText(shownDrive_);

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* exit = new QPushButton(QStringLiteral("Close"), this);
    exit->setObjectName(QStringLiteral("cmdExit"));
    // Neither button reacts to Enter by itself.
    save->setAutoDefault(false);
    exit->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drive1_);
    layout->addWidget(dir1_, 1);
    layout->addLayout(buttons);
    resize(360, 420);

    connect(drive1_, &QComboBox::currentIndexChanged, this,
            [this] { common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub Drive1_Change"), [this] { Drive1_Change(); }, {}); });
    connect(dir1_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid()) return;
        const QString folder = folders_->filePath(current);
        common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub Dir1_Change"), [this, folder] { Dir1_Change(folder); }, {});
    });
    connect(save, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); }, {}); });
    connect(exit, &QPushButton::clicked, this,
            [this] { common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub cmdExit_Click"), [this] { cmdExit_Click(); }, {}); });

    common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub Form_Load"), [this] { Form_Load(); }, {});
}

void SelectPath::setFolder(const QString& path) {
    const QModelIndex index = folders_->index(path);
    if (!index.isValid()) return;
    dir1_->setCurrentIndex(index);
    dir1_->scrollTo(index);
}

// A modal window is activated once per showing: the user cannot reach another window of
// the application while it is open, and a message box is no window of its own.
void SelectPath::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    common::dialogs::handler(kSelectPathSource, QStringLiteral("Sub Form_Activate"), [this] { Form_Activate(); }, {});
}

void SelectPath::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the window by itself.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void SelectPath::Form_Load() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    SelectedFolder.clear();
}

void SelectPath::Form_Activate() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    SelectedFolder.clear();
    place();
    // The first drive is the system drive. Choosing it when it is already shown does not
    // move the folder list, so nothing is chosen before the user moves it.
    if (drive1_->count() > 0) drive1_->setCurrentIndex(0);
}

// Centred over the size of the product list window; over the screen when that is not open.
void SelectPath::place() {
    QSize area;
    if (QWidget* list = ui::WindowRegistry::find(kPlacedBy)) {
        area = list->window()->frameGeometry().size();
    } else if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry().size();
    }
    if (area.isEmpty()) return;
    const QSize own = frameGeometry().size();
    move((area.width() - own.width()) / 2, (area.height() - own.height()) / 2);
}

void SelectPath::Drive1_Change() {
    const QString drive = drive1_->currentText();
    if (!QDir(drive).isReadable()) {
        // The folder list keeps its folder, and the drive list goes back to its drive.
        const QSignalBlocker block(drive1_);
        drive1_->setCurrentText(shownDrive_);
        throw std::runtime_error(QStringLiteral("Device unavailable: %1").arg(drive).toStdString());
    }
    shownDrive_ = drive;
    folders_->setRootPath(drive);
    dir1_->setRootIndex(folders_->index(drive));
    // The folder list is now at the drive's root: when that moved it, it is the choice.
    if (folderText(drive) != listFolder_) Dir1_Change(drive);
}

void SelectPath::Dir1_Change(const QString& folder) {
    listFolder_ = folderText(folder);
    SelectedFolder = listFolder_;
}

void SelectPath::cmdSave_Click() {
    const QString sep = QDir::separator();
    if (SelectedFolder.size() > kMaxPath) {
        ui::msg(QStringLiteral("The Path selected is too long!"));
        findChild<QWidget*>(QStringLiteral("cmdSave"))->setFocus();
        return;
    }
    if (IsBlank(SelectedFolder)) {
        ui::msg(QStringLiteral("The Path selected is Empty!"));
        findChild<QWidget*>(QStringLiteral("cmdSave"))->setFocus();
        return;
    }
    if (!SelectedFolder.endsWith(sep)) SelectedFolder += sep;
    QWidget* editor = ui::WindowRegistry::find(kEditor);
    auto* field = editor ? editor->findChild<QLineEdit*>(kEditorField) : nullptr;
    if (!field) throw std::runtime_error("The customer account editor is not open.");
    field->setText(SelectedFolder);
}

void SelectPath::cmdExit_Click() {
    ui::BusyCursor busy;
    close();
}
