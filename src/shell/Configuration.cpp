#include "shell/Configuration.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/FieldText.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

const ui::WindowRegistration configurationRegistration({QStringLiteral("Configuration"), ui::WindowKind::Dialog,
                                           [] { return new Configuration; }});

std::optional<QStringList>& printerOverride() {
    static std::optional<QStringList> names;
    return names;
}

const QString kPrinters = QStringLiteral("Printers");
const QString kMisc = QStringLiteral("Misc");

QString userIni() { return settings::userIniPath(); }

QString readKey(const QString& section, const QString& key) { return GetIniString(userIni(), section, key, QString()); }

}  // namespace

std::optional<QString> CipherText(const QString& text, const QString& direction) {
    const cipher::TextCipher textCipher;
    const cipher::CipherResult r =
        direction == QLatin1String("Decrypt") ? textCipher.Decrypt(text.trimmed()) : textCipher.Encrypt(text.trimmed());
    if (!r) return std::nullopt;
    return r.text.trimmed();
}

void Configuration::setPrinterNames(std::optional<QStringList> names) { printerOverride() = std::move(names); }

Configuration::Configuration(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Configuration"));
    setWindowTitle(QStringLiteral("Configuration"));
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        return c;
    };
    auto line = [this](const char* name, QWidget* parent) {
        auto* l = new QLineEdit(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    cboOrderPrinter = combo("cboOrderPrinter");
    cboBOMPrinter = combo("cboBOMPrinter");
    cboPackSlipPrinter = combo("cboPackSlipPrinter");
    // A copy count is a whole number from 1, read as every number box reads its text.
    auto copies = [this](const char* name) {
        auto* n = new controls::NumberInput(this);
        n->setObjectName(QString::fromLatin1(name));
        n->setNumberType(data::ColType::Int16);
        n->setDisplayFormat(QStringLiteral("0"));
        n->setEditFormat(QStringLiteral("0"));
        n->setRange(1, 32767);
        return n;
    };
    txtOrderCopies = copies("txtOrderCopies");
    txtBOMCopies = copies("txtBOMCopies");
    fraCCInfo = new QGroupBox(QStringLiteral("Credit Card Processing Information"), this);
    fraCCInfo->setObjectName(QStringLiteral("fraCCInfo"));
    txtUsername = line("txtUsername", fraCCInfo);
    txtPassword = line("txtPassword", fraCCInfo);
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* cc = new QFormLayout(fraCCInfo);
    cc->addRow(QStringLiteral("Username:"), txtUsername);
    cc->addRow(QStringLiteral("Password:"), txtPassword);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Order Printer:"), cboOrderPrinter);
    form->addRow(QStringLiteral("Order Copies:"), txtOrderCopies);
    form->addRow(QStringLiteral("BOM Printer:"), cboBOMPrinter);
    form->addRow(QStringLiteral("BOM Copies:"), txtBOMCopies);
    form->addRow(QStringLiteral("Pack Slip Printer:"), cboPackSlipPrinter);
    // The export folder is chosen in the folder dialog, never typed.
    txtXLSExportDir = line("txtXLSExportDir", this);
    txtXLSExportDir->setReadOnly(true);
    txtXLSExportDir->setMinimumWidth(320);
    cmdExportDir = new QPushButton(QStringLiteral("Choose..."), this);
    cmdExportDir->setObjectName(QStringLiteral("cmdExportDir"));
    auto* exportRow = new QHBoxLayout;
    exportRow->addWidget(txtXLSExportDir, 1);
    exportRow->addWidget(cmdExportDir);
    form->addRow(QStringLiteral("Export Folder:"), exportRow);

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {cmdSave, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fraCCInfo);
    layout->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, &Configuration::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdExportDir, &QPushButton::clicked, this, &Configuration::cmdExportDir_Click);
    // Tab goes down the window as it is laid out: each printer with its copies, then the
    // gateway's fields, then the buttons.
    const QList<QWidget*> order = {cboOrderPrinter, txtOrderCopies, cboBOMPrinter, txtBOMCopies, cboPackSlipPrinter, txtXLSExportDir,
                                   cmdExportDir,    txtUsername,    txtPassword,   cmdSave,      cmdCancel};
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // Form_Load
    ccProcessing_ = UserHasRight(QStringLiteral("CCProcessing"));
    FillPrinterList(cboOrderPrinter);
    FillPrinterList(cboBOMPrinter);
    FillPrinterList(cboPackSlipPrinter);
    LoadConfiguration();
    fraCCInfo->setVisible(ccProcessing_);
}

void Configuration::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fraCCInfo->setVisible(ccProcessing_);  // Form_Activate
}

void Configuration::FillPrinterList(QComboBox* list) {
    list->clear();
    list->addItems(printerOverride() ? *printerOverride() : QPrinterInfo::availablePrinterNames());
    list->setCurrentIndex(-1);
}

void Configuration::SelectListEntry(QComboBox* list, const QString& stored) {
    const QString wanted = stored.trimmed().toUpper();
    list->setCurrentIndex(-1);
    // The last entry that matches stays selected.
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).trimmed().toUpper() == wanted) list->setCurrentIndex(i);
}

void Configuration::LoadConfiguration() {
    SelectListEntry(cboOrderPrinter, readKey(kPrinters, QStringLiteral("ORDERPRINTER")));
    showCopies(txtOrderCopies, readKey(kPrinters, QStringLiteral("ORDERCOPIES")));
    SelectListEntry(cboBOMPrinter, readKey(kPrinters, QStringLiteral("BOMPRINTER")));
    showCopies(txtBOMCopies, readKey(kPrinters, QStringLiteral("BOMCOPIES")));
    SelectListEntry(cboPackSlipPrinter, readKey(kPrinters, QStringLiteral("LANDSCAPEORDERPRINTER")));
    txtXLSExportDir->setText(QDir::toNativeSeparators(Session::instance().settings().XlsExportDir));
    if (!ccProcessing_) return;
    // A value that cannot be deciphered (another key) shows empty.
    txtUsername->setText(CipherText(readKey(kMisc, QStringLiteral("ONE")), QStringLiteral("Decrypt")).value_or(QString()));
    txtPassword->setText(CipherText(readKey(kMisc, QStringLiteral("TWO")), QStringLiteral("Decrypt")).value_or(QString()));
}

void Configuration::showCopies(controls::NumberInput* box, const QString& stored) {
    // A stored text that is no count stays visible as it is, for the user to correct.
    const controls::TypedNumber n = controls::readTypedNumber(stored, data::ColType::Int16);
    if (n.refused()) box->setText(stored);
    else box->setValue(n.value);
}

bool Configuration::SaveConfiguration() {
    // A copy count the box refuses stops the save: it said why and holds the focus.
    const std::optional<QVariant> orderCopies = txtOrderCopies->checkedValue();
    if (!orderCopies) return false;
    const std::optional<QVariant> bomCopies = txtBOMCopies->checkedValue();
    if (!bomCopies) return false;
    std::optional<QString> one, two;
    if (ccProcessing_) {
        one = CipherText(txtUsername->text(), QStringLiteral("Encrypt"));
        two = CipherText(txtPassword->text(), QStringLiteral("Encrypt"));
        if (!one || !two) {
            ui::msg(QStringLiteral("The card gateway credentials cannot be enciphered: no cipher key is set up."),
                    ui::MessageIcon::Critical);
            return false;
        }
    }
    // The workstation's settings are written in one replacement of its file, all or none.
    const QString file = userIni();
    QList<IniEntry> entries{{kPrinters, QStringLiteral("ORDERPRINTER"), cboOrderPrinter->currentText()},
                            // An empty count is stored empty; the printing routines read it as 1.
                            {kPrinters, QStringLiteral("ORDERCOPIES"), valueText(*orderCopies)},
                            {kPrinters, QStringLiteral("BOMPRINTER"), cboBOMPrinter->currentText()},
                            {kPrinters, QStringLiteral("BOMCOPIES"), valueText(*bomCopies)},
                            {kPrinters, QStringLiteral("LANDSCAPEORDERPRINTER"), cboPackSlipPrinter->currentText()}};
    if (ccProcessing_) entries << IniEntry{kMisc, QStringLiteral("ONE"), *one} << IniEntry{kMisc, QStringLiteral("TWO"), *two};
    QString error;
    if (!WriteIniStrings(file, entries, &error)) {
        ui::msg(error + QStringLiteral("\nThe configuration was not saved."), ui::MessageIcon::Critical);
        return false;
    }
    const QString exportDir = QDir::fromNativeSeparators(txtXLSExportDir->text());
    if (exportDir != Session::instance().settings().XlsExportDir) {
        if (!WriteIniString(settings::sharedIniPath(), QStringLiteral("DATA"), QStringLiteral("XLSExportDir"), exportDir, &error)) {
            ui::msg(error + QStringLiteral("\nThe export folder was not saved; the other settings were."), ui::MessageIcon::Critical);
            return false;
        }
        Session::instance().settings().XlsExportDir = exportDir;
    }
    return true;
}

void Configuration::cmdExportDir_Click() {
    const auto chosen =
        ui::Prompter::instance().chooseFolder(QDir::fromNativeSeparators(txtXLSExportDir->text()), QStringLiteral("Export Folder"));
    if (chosen && QDir::isAbsolutePath(*chosen)) txtXLSExportDir->setText(QDir::toNativeSeparators(QDir::cleanPath(*chosen)));
}

void Configuration::cmdSave_Click() {
    if (SaveConfiguration()) accept();
}

}  // namespace shell
