#pragma once
// One line of the stockroom dictionary file "quib0001.txt" in fixed columns, and the values
// the import derives from it. Fields are cut from the line by position and width, blanks
// kept; a field beyond the end of a short line holds what is there (possibly nothing).

#include <QString>
#include <QStringList>

namespace imports {

inline const QString kDictionaryFile = QStringLiteral("quib0001.txt");
inline const QString kDictionaryOldFile = QStringLiteral("quib0001.old");

struct StockroomDictionaryRecord {
    QString modality;       // 1-3
    QString stockroom;      // 4-7
    QString productId;      // 8-26
    QString revision;       // 27-29
    QString account1;       // 30-32
    QString account2;       // 33-35
    QString account3;       // 36-38
    QString proprietary;    // 48
    QString quantity;       // 62-67
    QString breakPoint;     // 70-78
    QString location;       // 82-101
    QString description;    // 104-168, as in the file
};

StockroomDictionaryRecord readDictionaryRecord(const QString& line);

// A number read loosely from text: blanks are skipped, reading stops at the first
// character that cannot continue a decimal number, no digits read as 0.
double looseNumber(const QString& text);

// The bill type of a stockroom code: "G", "S", "P", "F", "DL", "M" or one blank.
QString Bill_Type(const QString& stockroom);

// What the import writes, derived from a record.
struct DictionaryValues {
    QString billType;
    QString sdType;              // "D" or "S"
    QStringList programmeFlags;  // set on a new product
    bool keepsDescription = false;  // an existing product keeps its stored description
    QString accountNumber;
    QString description;         // double quotes as two apostrophes
    int quantity = 0;
    bool breakPointBlank = false;   // the break point is then 1
    int breakPoint = 1;             // the field's numeric value (1 when blank)
    // A new product takes the break point as written: false when the field is neither blank
    // nor a whole number, so the record cannot be added.
    bool breakPointIsNumber = true;
    // Why the record cannot be read at all (a NUL character in a number field, which no
    // reading of the number may skip); empty when it can.
    QString refusal;
};

DictionaryValues deriveDictionaryValues(const StockroomDictionaryRecord& record);

}  // namespace imports
