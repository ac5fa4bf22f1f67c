// The line reader all imports share: every kind of line end, a CR LF split across the
// reader's 64 KiB buffer, the last line without a line end, and byte-order marks (skipped at
// a line's start, refusing the line past it).

#include "imports/ImportFile.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace imports;

namespace {

QList<ImportLine> readImportLines(const QByteArray& content) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QList<ImportLine> lines;
    ImportLineReader reader(path);
    ImportLine line;
    while (reader.next(line)) {
        EXPECT_EQ(line.number, lines.size() + 1);
        lines << line;
    }
    return lines;
}

QList<QByteArray> readLines(const QByteArray& content) {
    QList<QByteArray> lines;
    for (const ImportLine& line : readImportLines(content)) lines << line.bytes;
    return lines;
}

TEST(ImportLineReader, EveryLineEndEndsALine) {
    const QByteArray chunk(64 * 1024 - 1, 'x');  // its line end starts at the buffer's last byte
    const struct {
        QByteArray content;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"\r\n", {""}},
        {"", {}},
        {chunk + "\r\nb", {chunk, "b"}},
        {chunk + "\r\r\nb\r", {chunk, "", "b"}},
        {chunk + "\n\rb", {chunk, "", "b"}},
        // UTF-8 byte-order marks at the start of the file or of any line (files joined into
        // one) are skipped, one or more; inside a line a mark is kept.
        {"\xEF\xBB\xBF"
         "a\r\nb",
         {"a", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB\xBF\n", {""}},
        {"\xEF\xBB\xBF"
         "\xEF\xBB\xBF"
         "a",
         {"a"}},
        {"a\n\xEF\xBB\xBF"
         "b\r\n\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF\r\n",
         {"a", "b", ""}},
        {"a\xEF\xBB\xBF"
         "b\xEF\xBB\xBF",
         {"a\xEF\xBB\xBF"
          "b\xEF\xBB\xBF"}},
        {"\xEF\xBB\xBF"
         "a\xEF\xBB",
         {"a\xEF\xBB"}},
        // A mark that the buffer's end splits.
        {chunk.left(chunk.size() - 2) + "\n\xEF\xBB\xBF"
                                        "b",
         {chunk.left(chunk.size() - 2), "b"}},
    };
    for (const auto& k : cases) EXPECT_EQ(readLines(k.content), k.lines) << k.content.left(40).toStdString();
}

// A mark past a line's start (a file without a final line end joined to one that starts with
// a mark) refuses that line, wherever the buffer's end falls; marks at a line's start and
// letters of the code page that begin like a mark do not.
TEST(ImportLineReader, AMarkPastALinesStartRefusesTheLine) {
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray chunk(64 * 1024 - 1, 'x');
    const struct {
        QByteArray content;
        QList<int> refused;  // the line numbers
    } cases[] = {
        {mark + "a\r\n" + mark + "b\r\n" + mark + mark + "c", {}},
        {mark + "a\r\nb" + mark + "c\r\nd", {2}},
        {"a" + mark + "b" + mark + "\n" + mark + "c" + mark, {1, 2}},
        {" " + mark + "a", {1}},
        {"na\xEFve caf\xEF\xBB\r\n\xEF\xEF\xBB\xBA", {}},
        {chunk + mark + "b\r\nc", {1}},
    };
    for (const auto& k : cases) {
        QList<int> refused;
        for (const ImportLine& line : readImportLines(k.content))
            if (!line.refusal.isEmpty()) refused << line.number;
        EXPECT_EQ(refused, k.refused) << k.content.left(40).toStdString();
    }
}

}  // namespace
