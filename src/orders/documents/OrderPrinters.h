#pragma once
// The workstation's document printers: the three order printers and the bill-of-materials
// printer named in [Printers] of the per-user settings file, a configured name matched to
// an installed printer, a copy-count text made a count, and the rush test of an order.

#include "platform/report/Printers.h"

#include "platform/types/OrderRef.h"

#include <QString>

namespace orders::documents {

struct OrderPrinterNames {
    QString portrait;   // ORDERPRINTER
    QString landscape;  // LANDSCAPEORDERPRINTER
    QString rush;       // RUSHPRINTER
};

// A key of [Printers] in the per-user settings file, trimmed; empty when missing.
QString printerSetting(const QString& key);

OrderPrinterNames GetOrderPrinters();

// True for a printer name that names no printer: empty, or "NULL" in any case.
bool isUnsetPrinter(const QString& name);

// The installed printer whose device name equals the name, or the part after its last
// backslash, without regard to case (the last match in the system's list wins); the
// default printer when none matches.
report::InstalledPrinter FindPrinter(const QString& name);

// A copy count: the number the text holds when it is 1 or more, else 1.
int ParseCopies(const QString& text);

// True when the order of the current customer is due one or two days after it was placed.
bool IsRushOrder(const OrderRef& order);

// The bill-of-materials printer and copies (BOMPRINTER, BOMCOPIES); the copy count is
// also left in the shared PrintCopyCount.
struct BomPrinter {
    report::InstalledPrinter printer;
    int copies = 1;
};
BomPrinter bomPrinter();

}  // namespace orders::documents
