#include "platform/mail/AddressList.h"

#include <QStringList>

namespace smtp {
namespace {

QStringList splitEntries(const QString& text) {
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angled = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '\\' && i + 1 < text.size()) {
                current += c;
                current += text.at(++i);
                continue;
            }
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            angled = true;
        } else if (c == '>') {
            angled = false;
        } else if ((c == ';' || c == ',') && !angled) {
            entries << current;
            current.clear();
            continue;
        }
        current += c;
    }
    entries << current;
    return entries;
}

QString unquoteName(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
        const QString inner = name.mid(1, name.size() - 2);
        name.clear();
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner.at(i) == '\\' && i + 1 < inner.size()) ++i;
            name += inner.at(i);
        }
    }
    return name.simplified();
}

}  // namespace

bool isValidAddress(const QString& address) {
    const qsizetype at = address.indexOf('@');
    if (at <= 0 || at == address.size() - 1 || address.indexOf('@', at + 1) >= 0) return false;
    static const QString forbidden = QStringLiteral("<>()[],;:\\\"");
    for (const QChar c : address) {
        // ASCII only: the transport does not speak SMTPUTF8, so such an address could only
        // go out as raw 8-bit header text.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c.isSpace() || forbidden.contains(c)) return false;
    }
    const QString domain = address.mid(at + 1);
    return !domain.startsWith('.') && !domain.endsWith('.') && !domain.contains(QStringLiteral(".."));
}

AddressParse parseAddressList(const QString& text) {
    AddressParse result;
    for (const QString& raw : splitEntries(text)) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        Address a;
        const qsizetype open = entry.lastIndexOf('<');
        if (open >= 0) {
            const qsizetype close = entry.indexOf('>', open);
            if (close < 0 || !entry.mid(close + 1).trimmed().isEmpty()) {
                result.error = entry;
                return result;
            }
            a.name = unquoteName(entry.left(open));
            a.address = entry.mid(open + 1, close - open - 1).trimmed();
        } else {
            a.address = entry;
        }
        if (!isValidAddress(a.address)) {
            result.error = entry;
            return result;
        }
        result.addresses << a;
    }
    return result;
}

}  // namespace smtp
