#pragma once
// What the two e-mail windows share: recipients, subject and a header text with the
// "Email" and "Cancel" buttons, the load when the window is first shown, and Cancel.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class MailDialog : public QDialog {
    Q_OBJECT
public:
    MailDialog(const QString& name, const QString& caption, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    virtual void Form_Load() = 0;
    virtual void cmdSave_Click() = 0;
    void cmdCancel_Click();
    // The header as typed, with CR LF line ends.
    QString headerText() const;
    // Shows a header text with CR LF line ends.
    void setHeaderText(QString text);

    QLineEdit* txtEmailTo_ = nullptr;
    QLineEdit* txtEmailSubject_ = nullptr;
    QPlainTextEdit* txtEmailHeader_ = nullptr;

private:
    bool loaded_ = false;
};
