// Texts are read as they were stored on both engines: a byte-order mark (U+FEFF) at the start
// stays a character of the text, a reversed one (U+FFFE) is not read as a mark, and the
// non-characters U+FFFE and U+FFFF are never read as U+FFFD, as a first row or a later one,
// read whole, in stages, row by row or as a procedure's rows; a bound text finds them.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/RowStream.h"
#include "platform/data/Schema.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

using namespace data;

namespace {

TableDeclaration storedTexts({QStringLiteral("FixtureStoredTexts"),
                              {int32(QStringLiteral("RowNo"), false), text(QStringLiteral("Name"), 40)},
                              {QStringLiteral("RowNo")}});

// Hands back the rows whose name is the one given, and that name as read from its row.
ProcedureRegistration textsNamed({QStringLiteral("proc_FixtureTextsNamed"),
                                  {in(QStringLiteral("@pName"), ColType::Text, 40), out(QStringLiteral("@pRead"), ColType::Text, 40)},
                                  [](ProcContext& p) {
                                      const Recordset rows = p.db().select(
                                          QStringLiteral("SELECT \"RowNo\", \"Name\" FROM \"FixtureStoredTexts\" WHERE \"Name\" = ?"),
                                          {p.in(QStringLiteral("@pName"))});
                                      if (rows.count() > 0) p.setOut(QStringLiteral("@pRead"), rows.valueAt(0, 1));
                                      p.setRows(rows);
                                  }});

const QString kBom(QChar(0xFEFF));
const QString kReversed(QChar(0xFFFE));
const QString kNonCharacter(QChar(0xFFFF));

const QStringList& storedNames() {
    static const QStringList names{kBom + QStringLiteral("a.txt"),
                                   kBom + kBom + QStringLiteral("b.txt"),
                                   kReversed + QStringLiteral("c.txt"),
                                   QStringLiteral("d") + kReversed + QStringLiteral(".txt"),
                                   QStringLiteral("e.txt") + kNonCharacter,
                                   kNonCharacter,
                                   kBom,
                                   QStringLiteral("f") + kBom + QStringLiteral(".txt"),
                                   QString(QChar(0xFFFD)) + QStringLiteral("g.txt"),
                                   QStringLiteral("plain.txt")};
    return names;
}

std::string codes(const QString& text) {
    std::string out;
    for (const QChar ch : text) out += QStringLiteral("%1 ").arg(ch.unicode(), 4, 16, QLatin1Char('0')).toStdString();
    return out;
}

class TextAsStoredTest : public testsupport::DbTest {};

TEST_P(TextAsStoredTest, TextsAreReadAsTheyWereStored) {
    Connection& c = MainConnection();
    const QStringList& names = storedNames();
    for (int i = 0; i < names.size(); ++i)
        c.insert(QStringLiteral("FixtureStoredTexts"), {{QStringLiteral("RowNo"), i + 1}, {QStringLiteral("Name"), names[i]}});
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(codes(names[i]));
        const QVariantList row{i + 1};
        // Stored whole: as many characters as the text has, each where it was.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT LENGTH(\"Name\") FROM \"FixtureStoredTexts\" WHERE \"RowNo\" = ?"), row).toInt(),
                  names[i].size());
        // Read alone, as a first row; found by the text bound again, in a statement and in a procedure.
        EXPECT_EQ(codes(c.scalar(QStringLiteral("SELECT \"Name\" FROM \"FixtureStoredTexts\" WHERE \"RowNo\" = ?"), row).toString()),
                  codes(names[i]));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"RowNo\" FROM \"FixtureStoredTexts\" WHERE \"Name\" = ?"), {names[i]}).toInt(), i + 1);
        const ProcResult found = CallProcedure(QStringLiteral("proc_FixtureTextsNamed"), {{QStringLiteral("@pName"), names[i]}});
        ASSERT_EQ(found.rows.count(), 1);
        EXPECT_EQ(found.rows.valueAt(0, 0).toInt(), i + 1);
        EXPECT_EQ(codes(found.rows.valueAt(0, 1).toString()), codes(names[i]));
        EXPECT_EQ(codes(found.out(QStringLiteral("@pRead")).toString()), codes(names[i]));
    }
    // Every row of one read, each of them first in one order or the other.
    const QString all = QStringLiteral("SELECT \"Name\" FROM \"FixtureStoredTexts\" WHERE \"RowNo\" > ? ORDER BY \"RowNo\" %1");
    for (const bool descending : {false, true}) {
        const QString sql = all.arg(descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        const std::pair<const char*, std::function<QStringList()>> reads[] = {
            {"whole",
             [&] {
                 const Recordset rs = c.select(sql, {0}, QString(), true);
                 QStringList out;
                 for (int r = 0; r < rs.count(); ++r) out << rs.valueAt(r, 0).toString();
                 return out;
             }},
            {"in stages",
             [&] {
                 Recordset rs = c.selectStaged(sql, {0}, 1);
                 QStringList out;
                 for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
                 return out;
             }},
            {"row by row",
             [&] {
                 QStringList out;
                 forEachRow(c, sql, {0}, {ColType::Text}, [&](const QVector<QVariant>& r) { out << r.at(0).toString(); });
                 return out;
             }},
        };
        for (const auto& [how, read] : reads) {
            SCOPED_TRACE(std::string(how) + (descending ? ", in reverse" : ""));
            QStringList got = read();
            if (descending) std::reverse(got.begin(), got.end());
            ASSERT_EQ(got.size(), names.size());
            for (int i = 0; i < names.size(); ++i) EXPECT_EQ(codes(got[i]), codes(names[i])) << "row " << i + 1;
        }
    }
}

TESSARY_ENGINES(TextAsStoredTest);

}  // namespace
