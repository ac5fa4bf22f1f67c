#include "mail/EmailToPO.h"

#include "common/UserEmailAddress.h"
#include "mail/OrderMail.h"
#include "mail/OrderMailFormat.h"
#include "mail/SendEmail.h"
#include "platform/data/Connections.h"
#include "platform/report/Report.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <exception>

namespace {

const QString kEmailToPOSource = QStringLiteral("frmEmailToPO");
const QString kAttachmentError = QStringLiteral("Unable to create e-mail attachment!");
const QString kErrorTitle = QStringLiteral("E-Mail Error");

// How long the exported file may take to become readable before the mail is given up.
constexpr int kAttachmentWaitMs = 10000;

ui::WindowRegistration emailToPORegistration({kEmailToPOSource, ui::WindowKind::Dialog, [] { return new frmEmailToPO; }});

const QString& printingInstructions() {
    static const QString text = QStringList{
        QStringLiteral("To print the attached Purchase Order, do the following:"),
        QStringLiteral("  1) Right click on the attachment"),
        QStringLiteral("  2) Left click on 'Print'"),
        QStringLiteral("  3) Left click on 'Open It'"),
        QStringLiteral("  4) Left click on 'OK'"),
        QStringLiteral("The Purchase Order will then be sent to the default printer."),
    }.join(QStringLiteral("\r\n"));
    return text;
}

// Waits, within the bound, until the file can be opened for reading.
bool readableInTime(const QString& path) {
    QDeadlineTimer deadline(kAttachmentWaitMs);
    for (;;) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
}

void attachmentError(const QString& detail) {
    ui::msg(detail.isEmpty() ? kAttachmentError : kAttachmentError + QStringLiteral("\r\n") + detail, ui::MessageIcon::Critical,
            kErrorTitle);
}

}  // namespace

frmEmailToPO::frmEmailToPO(QWidget* parent) : MailDialog(kEmailToPOSource, QStringLiteral("Email PO To"), parent) {}

void frmEmailToPO::Form_Load() {
    const data::Recordset po = data::MainConnection().select(
        QStringLiteral("SELECT ph.\"Email\", ph.\"PurchaseOrder\", vi.\"Email\" AS \"VendorEmail\" FROM \"PurchaseHeader\" ph "
                       "LEFT JOIN \"Vendor Identification\" vi ON ph.\"VendorId\" = vi.\"VendorId\" WHERE ph.\"PurchaseId\" = ?"),
        {PurchaseId}, QString(), true);
    if (!po.isEmpty()) {
        const QString own = NullToText(po.value(QStringLiteral("Email")));
        txtEmailSubject_->setText(QStringLiteral("Purchase Order: ") + NullToText(po.value(QStringLiteral("PurchaseOrder"))));
        txtEmailTo_->setText((own.isEmpty() ? QString() : own + QLatin1Char(';')) + NullToText(po.value(QStringLiteral("VendorEmail"))));
    }
    setHeaderText(printingInstructions());
}

void frmEmailToPO::cmdSave_Click() {
    if (txtEmailTo_->text().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("You must enter an email address."));
        return;
    }
    bool sent = false;
    trace::guard(kEmailToPOSource, QStringLiteral("cmdSave_Click"), [&] {
        // A private folder of this mail alone; it goes, with the PDF in it, when the mail has left.
        QTemporaryDir folder;
        if (!folder.isValid()) {
            attachmentError(folder.errorString());
            return;
        }
        sent = renderAndSend(folder.filePath(QStringLiteral("PO.pdf")));
    });
    QApplication::processEvents();
    if (sent) accept();
}

bool frmEmailToPO::renderAndSend(const QString& pdfPath) {
    ui::BusyCursor busy;
    const QString header = headerText();
    QString html = mail::html(header);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    const QString sender = GetUserEmailAddress();
    try {
        report::Report po = report::Report::open(QStringLiteral("PO.rpt"));
        po.setParameter(1, PurchaseId);
        po.exportPdf(pdfPath);
    } catch (const std::exception& e) {
        busy.release();
        attachmentError(QString::fromUtf8(e.what()));
        return false;
    }
    if (!QFile::exists(pdfPath) || !readableInTime(pdfPath)) {
        busy.release();
        attachmentError(QString());
        return false;
    }
    SendEmail(html, txtEmailSubject_->text(), txtEmailTo_->text(), header, sender, QString(), QString(), {QString(), pdfPath});
    return true;
}
