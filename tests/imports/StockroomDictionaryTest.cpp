// The dictionary line: the fields by position, the loose numbers and every derived value,
// as a table of cases; and the shared line reader (code page, line ends, the last line).

#include "imports/ImportFile.h"
#include "imports/StockroomDictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imports;

namespace {

// A dictionary line from its fields, each placed at its position.
QString dictionaryLine(const QString& stockroom, const QString& quantity, const QString& breakPoint = QStringLiteral("000000010"),
                       const QString& description = QStringLiteral("Widget manual"), int cutAt = 0) {
    QString line(168, QLatin1Char(' '));
    auto put = [&line](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    put(1, QStringLiteral("MOD"));
    put(4, stockroom);
    put(8, QStringLiteral("PRODUCT-1"));
    put(27, QStringLiteral("A  "));
    put(30, QStringLiteral("123"));
    put(33, QStringLiteral("4 5"));
    put(36, QStringLiteral("678"));
    put(48, QStringLiteral("X"));
    put(62, quantity);
    put(70, breakPoint);
    put(82, QStringLiteral("SHELF 1"));
    put(104, description);
    return cutAt > 0 ? line.left(cutAt) : line;
}

}  // namespace

TEST(StockroomDictionary, FieldsByPosition) {
    const StockroomDictionaryRecord r = readDictionaryRecord(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000125")));
    EXPECT_EQ(r.modality, "MOD");
    EXPECT_EQ(r.stockroom, "QUIB");
    EXPECT_EQ(r.productId, QStringLiteral("PRODUCT-1").leftJustified(19));
    EXPECT_EQ(r.revision, "A  ");
    EXPECT_EQ(r.proprietary, "X");
    EXPECT_EQ(r.quantity, "000125");
    EXPECT_EQ(r.location, QStringLiteral("SHELF 1").leftJustified(20));
    EXPECT_EQ(r.description, QStringLiteral("Widget manual").leftJustified(65));
    const DictionaryValues v = deriveDictionaryValues(r);
    EXPECT_EQ(v.accountNumber, "123-4 5-678");
    EXPECT_EQ(v.quantity, 125);
    EXPECT_EQ(v.breakPoint, 10);
}

TEST(StockroomDictionary, LooseNumbers) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"000125", 125}, {"  12 5", 125}, {"12AB", 12}, {"      ", 0}, {"", 0}, {"9950  ", 9950}, {"1.5.3", 1.5}, {"-12", -12}};
    for (const auto& k : cases) EXPECT_EQ(looseNumber(QString::fromLatin1(k.text)), k.value) << k.text;
}

TEST(StockroomDictionary, DerivedValuesByStockroomAndQuantity) {
    const QStringList quib = {"InTechPub", "InPrintReq", "InReprint", "InDistribution", "InPrintAndDist"};
    const QStringList trob = {"InTechPub", "InPrintReq", "InDistribution", "InPrintAndDist"};
    const struct Case {
        const char* stockroom;
        const char* quantity;
        const char* billType;
        const char* sdType;
        QStringList flags;
        bool keepsDescription;
    } cases[] = {
        {"QUIB", "000010", "G", "S", quib, false},
        {"TROB", "000000", "G", "D", trob, false},
        {"OSKE", "990500", "S", "D", {}, false},   // above 10000 and starting 99
        {"OSKE", "099000", "S", "S", {}, false},   // first two read 9
        {"OSKE", " 99999", "S", "S", {}, false},   // a blank and 9 read 9
        {"OSKE", "9950  ", "S", "S", {}, false},   // 9950 is not above 10000
        {"FRM ", "000001", "P", "S", {"InKaj"}, true},
        {"FRMX", "000001", " ", "S", {"InKaj"}, true},
        {"frm ", "000001", " ", "S", {}, false},
        {"TRNG", "000001", "F", "S", {"InPurchReqForms"}, true},
        {"LUM ", "000001", "DL", "S", {"InLum"}, false},
        {"LUMX", "000001", " ", "S", {"InLum"}, false},
        {"SERV", "000001", "DL", "S", {"InTraining"}, false},
        {"SUP ", "000001", "M", "S", {}, false},
        {"ZZZZ", "000001", " ", "S", {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.stockroom) + " / " + k.quantity);
        const DictionaryValues v =
            deriveDictionaryValues(readDictionaryRecord(dictionaryLine(QString::fromLatin1(k.stockroom), QString::fromLatin1(k.quantity))));
        EXPECT_EQ(v.billType, QString::fromLatin1(k.billType));
        EXPECT_EQ(Bill_Type(QString::fromLatin1(k.stockroom)), QString::fromLatin1(k.billType));
        EXPECT_EQ(v.sdType, QString::fromLatin1(k.sdType));
        EXPECT_EQ(v.programmeFlags, k.flags);
        EXPECT_EQ(v.keepsDescription, k.keepsDescription);
    }
}

TEST(StockroomDictionary, BreakPointDescriptionAndShortLines) {
    const auto values = [](const QString& line) { return deriveDictionaryValues(readDictionaryRecord(line)); };
    const DictionaryValues blank = values(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000001"), QStringLiteral("         ")));
    EXPECT_TRUE(blank.breakPointBlank);
    EXPECT_EQ(blank.breakPoint, 1);
    const DictionaryValues fifty = values(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000001"), QStringLiteral("000000050")));
    EXPECT_EQ(fifty.breakPoint, 50);
    EXPECT_TRUE(fifty.breakPointIsNumber);
    EXPECT_FALSE(values(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000001"), QStringLiteral("12AB     "))).breakPointIsNumber);

    EXPECT_EQ(values(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("a\"b"))).description.trimmed(),
              "a''b");

    const StockroomDictionaryRecord r120 = readDictionaryRecord(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000001"),
                                                                               QStringLiteral("1"), QStringLiteral("Widget manual"), 120));
    EXPECT_EQ(r120.description, QStringLiteral("Widget manual").leftJustified(17));
    const StockroomDictionaryRecord r50 =
        readDictionaryRecord(dictionaryLine(QStringLiteral("QUIB"), QStringLiteral("000001"), QStringLiteral("1"), QStringLiteral("x"), 50));
    EXPECT_TRUE(r50.quantity.isEmpty());
    EXPECT_TRUE(r50.location.isEmpty());
    EXPECT_TRUE(r50.description.isEmpty());
    const DictionaryValues v50 = deriveDictionaryValues(r50);
    EXPECT_EQ(v50.quantity, 0);
    EXPECT_EQ(v50.breakPoint, 1);
}

TEST(ImportLineReader, EveryLineDecodedFromWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("it\x92s\r\ncaf\xe9\n\nlast"));
    f.close();
    ImportLineReader reader(path);
    EXPECT_EQ(reader.size(), 16);
    QStringList texts;
    QList<int> numbers;
    ImportLine line;
    while (reader.next(line)) {
        texts << line.text;
        numbers << line.number;
    }
    EXPECT_EQ(texts, QStringList({QStringLiteral("it\u2019s"), QStringLiteral("caf\u00e9"), QString(), QStringLiteral("last")}));
    EXPECT_EQ(numbers, QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(toWindows1252(QStringLiteral("it\u2019s caf\u00e9")), QByteArray("it\x92s caf\xe9"));
    EXPECT_THROW(ImportLineReader(dir.filePath(QStringLiteral("missing.txt"))), ImportError);
}
