#include "common/DefaultCustomer.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/ui/Prompter.h"

#include <QDesktopServices>
#include <QFileInfo>

void LoadDefaultCustomer() {
    data::ProcResult r = data::CallProcedurePositional(QStringLiteral("proc_SelectDefaultCustomerByUserID"),
                                                       {Session::instance().currentUserId()}, data::ReportConnection());
    data::Recordset& rs = r.rows;
    if (!rs.isOpen() || rs.count() <= 0) return;
    rs.moveFirst();
    const CustomerKey key(rs.value(QStringLiteral("CustomerID")).toString(), rs.value(QStringLiteral("Division")).toString(),
                          rs.value(QStringLiteral("Department")).toString());
    Session::instance().setCurrentCustomer(key);
}

namespace common::documents {
namespace {

Opener& opener() {
    static Opener o;
    return o;
}

// Kinds of file that start programs rather than open as documents.
bool isProgram(const QFileInfo& info) {
    static const QStringList programSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("exe"),
        QStringLiteral("com"),     QStringLiteral("bat"), QStringLiteral("cmd"),  QStringLiteral("msi"),
        QStringLiteral("ps1"),     QStringLiteral("vbs"), QStringLiteral("js"),   QStringLiteral("jar"),
        QStringLiteral("py"),      QStringLiteral("pl"),  QStringLiteral("appimage"), QStringLiteral("run"),
        QStringLiteral("scr"),     QStringLiteral("lnk"), QStringLiteral("url"),  QStringLiteral("pif"),
    };
    if (info.isExecutable() && !info.isDir()) return true;
    return programSuffixes.contains(info.suffix().toLower());
}

}  // namespace

void setOpener(Opener o) { opener() = std::move(o); }

QUrl documentUrl(const QString& target, int* refusal) {
    auto refuse = [refusal](int code) {
        if (refusal) *refusal = code;
        return QUrl();
    };
    const QString text = target.trimmed();
    const QUrl asUrl(text, QUrl::TolerantMode);
    const QString scheme = asUrl.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!asUrl.isValid() || asUrl.host().isEmpty()) return refuse(2);
        return asUrl;
    }
    // A file: a path (a one-letter "scheme" is a drive letter), or a file: address.
    QString path = text;
    if (scheme == QLatin1String("file")) path = asUrl.toLocalFile();
    else if (scheme.size() > 1) return refuse(31);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir()) return refuse(2);
    if (isProgram(info)) return refuse(5);
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

}  // namespace common::documents

void OpenDocument(const QString& target) {
    const QString title = QStringLiteral("Browser Unavailable");
    int refusal = 0;
    const QUrl url = common::documents::documentUrl(target, &refusal);
    auto noAssociation = [&] {
        ui::msg(ui::kAppTitle + QStringLiteral(" could not find a file association for ") + target +
                    QStringLiteral(" on your system. You should check that your browser is correctly installed and "
                                   "associated with this type of file."),
                ui::MessageIcon::Warning, title);
    };
    if (!url.isValid()) {
        if (refusal == 31) {
            noAssociation();
            return;
        }
        ui::msg(QStringLiteral("Problem running your web browser. You should check that your browser is correctly "
                               "installed. (Error %1)")
                    .arg(refusal),
                ui::MessageIcon::Warning, title);
        return;
    }
    const common::documents::Opener& custom = common::documents::opener();
    const bool opened = custom ? custom(url) : QDesktopServices::openUrl(url);
    if (!opened) noAssociation();
}
