#pragma once
// The per-user configuration: printers and copies for order forms, bill-of-materials
// listings and pack slips, and, for users with CCProcessing, the card gateway's user name
// and password, enciphered, all in the per-user settings file; and the export folder of the
// shared settings file ([DATA] XLSExportDir).

#include <QDialog>
#include <QStringList>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace controls {
class NumberInput;
}

namespace shell {

class Configuration : public QDialog {
    Q_OBJECT
public:
    explicit Configuration(QWidget* parent = nullptr);

    // The printers offered in place of the installed ones (tests); nullopt: the installed.
    static void setPrinterNames(std::optional<QStringList> names);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FillPrinterList(QComboBox* list);
    void LoadConfiguration();
    bool SaveConfiguration();
    static void showCopies(controls::NumberInput* box, const QString& stored);
    static void SelectListEntry(QComboBox* list, const QString& stored);
    void cmdSave_Click();
    void cmdExportDir_Click();

    QComboBox* cboOrderPrinter;
    QComboBox* cboBOMPrinter;
    QComboBox* cboPackSlipPrinter;
    controls::NumberInput* txtOrderCopies;
    controls::NumberInput* txtBOMCopies;
    QGroupBox* fraCCInfo;
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;
    QLineEdit* txtXLSExportDir;
    QPushButton* cmdExportDir;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    bool ccProcessing_ = false;
};

// The text enciphered ("Encrypt") or deciphered ("Decrypt"), trimmed; nullopt when the
// cipher refuses it (no key, or text enciphered under another key).
std::optional<QString> CipherText(const QString& text, const QString& direction);

}  // namespace shell
