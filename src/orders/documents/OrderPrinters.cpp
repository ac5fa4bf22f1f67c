#include "orders/documents/OrderPrinters.h"

#include "common/Session.h"
#include "common/dialogs/PrintCopies.h"
#include "orders/documents/DocumentJobs.h"
#include "platform/data/Procedures.h"
#include "platform/settings/IniFile.h"

#include <climits>
#include <cmath>

namespace orders::documents {

QString printerSetting(const QString& key) {
    return GetIniString(settings::userIniPath(), QStringLiteral("Printers"), key, QString()).trimmed();
}

OrderPrinterNames GetOrderPrinters() {
    return {printerSetting(QStringLiteral("ORDERPRINTER")), printerSetting(QStringLiteral("LANDSCAPEORDERPRINTER")),
            printerSetting(QStringLiteral("RUSHPRINTER"))};
}

bool isUnsetPrinter(const QString& name) {
    const QString n = name.trimmed();
    return n.isEmpty() || n.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0;
}

report::InstalledPrinter FindPrinter(const QString& name) {
    report::PrintSpooler& spooler = report::PrintSpooler::instance();
    report::InstalledPrinter found = spooler.defaultPrinter();
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return found;
    const QString shortName = wanted.mid(wanted.lastIndexOf(QLatin1Char('\\')) + 1);
    for (const report::InstalledPrinter& p : spooler.printers())
        if (p.deviceName.compare(wanted, Qt::CaseInsensitive) == 0 || p.deviceName.compare(shortName, Qt::CaseInsensitive) == 0)
            found = p;
    return found;
}

int ParseCopies(const QString& text) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n)) return 1;
    const double whole = std::nearbyint(n);  // rounds half to even, as the conversion did
    return whole >= 1 && whole <= INT_MAX ? int(whole) : 1;
}

bool IsRushOrder(const OrderRef& order) {
    const data::ProcResult r = data::CallProcedure(QStringLiteral("proc_SelectTransDaysByOrderID"),
                                                   orderProcInputs(order, QStringLiteral("@pOrderID")));
    if (r.rows.isEmpty()) return false;
    const QVariant days = r.rows.valueAt(0, r.rows.fieldIndex(QStringLiteral("TransDays")));
    return !days.isNull() && (days.toInt() == 1 || days.toInt() == 2);
}

BomPrinter bomPrinter() {
    BomPrinter p{FindPrinter(printerSetting(QStringLiteral("BOMPRINTER"))), ParseCopies(printerSetting(QStringLiteral("BOMCOPIES")))};
    printCopiesState().PrintCopyCount = p.copies;
    return p;
}

}  // namespace orders::documents
