#include "imports/StockroomDictionary.h"

#include <cmath>
#include <utility>

namespace imports {
namespace {

// The text at 1-based position `from`, `width` characters, or what the line has of it.
QString dictionaryField(const QString& line, int from, int width) {
    if (from > line.size()) return QString();
    return line.mid(from - 1, width);
}

bool dictionaryFieldBlank(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t.at(0).unicode() == 0;
}

}  // namespace

StockroomDictionaryRecord readDictionaryRecord(const QString& line) {
    StockroomDictionaryRecord r;
    r.modality = dictionaryField(line, 1, 3);
    r.stockroom = dictionaryField(line, 4, 4);
    r.productId = dictionaryField(line, 8, 19);
    r.revision = dictionaryField(line, 27, 3);
    r.account1 = dictionaryField(line, 30, 3);
    r.account2 = dictionaryField(line, 33, 3);
    r.account3 = dictionaryField(line, 36, 3);
    r.proprietary = dictionaryField(line, 48, 1);
    r.quantity = dictionaryField(line, 62, 6);
    r.breakPoint = dictionaryField(line, 70, 9);
    r.location = dictionaryField(line, 82, 20);
    r.description = dictionaryField(line, 104, 65);
    return r;
}

double looseNumber(const QString& text) {
    QString digits;
    bool seenPoint = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) continue;
        if ((ch == QLatin1Char('-') || ch == QLatin1Char('+')) && digits.isEmpty()) {
            digits += ch;
            continue;
        }
        if (ch == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            digits += ch;
            continue;
        }
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) break;
        digits += ch;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

QString Bill_Type(const QString& stockroom) {
    if (stockroom == QLatin1String("QUIB") || stockroom == QLatin1String("TROB")) return QStringLiteral("G");
    if (stockroom == QLatin1String("OSKE")) return QStringLiteral("S");
    if (stockroom == QLatin1String("FRM ")) return QStringLiteral("P");
    if (stockroom == QLatin1String("TRNG")) return QStringLiteral("F");
    if (stockroom == QLatin1String("LUM ") || stockroom == QLatin1String("SERV")) return QStringLiteral("DL");
    if (stockroom == QLatin1String("SUP ")) return QStringLiteral("M");
    return QStringLiteral(" ");
}

DictionaryValues deriveDictionaryValues(const StockroomDictionaryRecord& r) {
    DictionaryValues v;
    for (const auto& [name, text] : {std::pair{"quantity", &r.quantity}, std::pair{"break point", &r.breakPoint}})
        if (text->contains(QChar(0)) && v.refusal.isEmpty())
            v.refusal = QStringLiteral("the %1 holds a NUL character, which is no part of a number").arg(QLatin1String(name));
    const QString& code = r.stockroom;
    const QString first3 = code.left(3);
    v.billType = Bill_Type(code);
    const double qty = looseNumber(r.quantity);
    v.sdType = (code == QLatin1String("TROB") || (qty > 10000 && looseNumber(r.quantity.left(2)) == 99))
                   ? QStringLiteral("D")
                   : QStringLiteral("S");
    if (code == QLatin1String("QUIB"))
        v.programmeFlags = {QStringLiteral("InTechPub"), QStringLiteral("InPrintReq"), QStringLiteral("InReprint"),
                            QStringLiteral("InDistribution"), QStringLiteral("InPrintAndDist")};
    else if (code == QLatin1String("TROB"))
        v.programmeFlags = {QStringLiteral("InTechPub"), QStringLiteral("InPrintReq"), QStringLiteral("InDistribution"),
                            QStringLiteral("InPrintAndDist")};
    else if (first3 == QLatin1String("FRM"))
        v.programmeFlags = {QStringLiteral("InKaj")};
    else if (code == QLatin1String("TRNG"))
        v.programmeFlags = {QStringLiteral("InPurchReqForms")};
    else if (code == QLatin1String("SERV"))
        v.programmeFlags = {QStringLiteral("InTraining")};
    else if (first3 == QLatin1String("LUM"))
        v.programmeFlags = {QStringLiteral("InLum")};
    v.keepsDescription = code == QLatin1String("TRNG") || first3 == QLatin1String("FRM");
    v.accountNumber = r.account1 + QLatin1Char('-') + r.account2 + QLatin1Char('-') + r.account3;
    v.description = QString(r.description).replace(QLatin1Char('"'), QStringLiteral("''"));
    v.quantity = static_cast<int>(std::trunc(qty));
    v.breakPointBlank = dictionaryFieldBlank(r.breakPoint);
    v.breakPoint = v.breakPointBlank ? 1 : static_cast<int>(std::trunc(looseNumber(r.breakPoint)));
    if (!v.breakPointBlank) {
        bool whole = false;
        r.breakPoint.trimmed().toInt(&whole);
        v.breakPointIsNumber = whole;
    }
    return v;
}

}  // namespace imports
