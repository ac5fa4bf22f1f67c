// The trace log shows every logged value on the line it belongs to and in the order it was
// written: characters that would break the line or turn the text around are escaped, and a line
// break inside a value never starts a line of its own.

#include "platform/trace/Trace.h"
#include "support/TraceLog.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Each character, logged inside a value as an error and as a call's argument, reads in the
// log file as the escapes of its UTF-8 bytes, and never raw; tab, line ends, plain accented
// and other scripts' letters stay as they are.
TEST(TraceTest, CharactersThatBreakOrReorderALineAreEscaped) {
    const PrivateTraceLog traceLog;
    const QString& log = traceLog.path();
    const struct {
        const char* what;
        char16_t ch;
        const char* escaped;  // null: written as it is
    } cases[] = {
        {"next line (NEL)", 0x0085, "\\xc2\\x85"},
        {"control sequence introducer", 0x009b, "\\xc2\\x9b"},
        {"escape", 0x001b, "\\x1b"},
        {"delete", 0x007f, "\\x7f"},
        {"line separator", 0x2028, "\\xe2\\x80\\xa8"},
        {"paragraph separator", 0x2029, "\\xe2\\x80\\xa9"},
        {"right-to-left override", 0x202e, "\\xe2\\x80\\xae"},
        {"left-to-right embedding", 0x202a, "\\xe2\\x80\\xaa"},
        {"left-to-right isolate", 0x2066, "\\xe2\\x81\\xa6"},
        {"pop directional isolate", 0x2069, "\\xe2\\x81\\xa9"},
        {"right-to-left mark", 0x200f, "\\xe2\\x80\\x8f"},
        {"Arabic letter mark", 0x061c, "\\xd8\\x9c"},
        {"tab", u'\t', nullptr},
        {"e acute", 0x00e9, nullptr},
        {"CJK letter", 0x65e5, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(log);
        const QString value = QStringLiteral("ab") + QChar(k.ch) + QStringLiteral("cd");
        trace::logError(QStringLiteral("TraceTest"), QStringLiteral("Sub Escapes"), QStringLiteral("value=") + value);
        { TRACE_SCOPE(QStringLiteral("TraceTest"), QStringLiteral("Sub Traced"), {"value", value}); }
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        const QString shown = k.escaped ? QStringLiteral("ab") + QString::fromLatin1(k.escaped) + QStringLiteral("cd") : value;
        EXPECT_TRUE(written.contains(QStringLiteral("Sub Escapes: value=") + shown)) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("Sub Traced (value=") + shown + QLatin1Char(')'))) << written.toStdString();
        EXPECT_EQ(written.contains(QChar(k.ch)), !k.escaped) << written.toStdString();
        EXPECT_EQ(written.count(QLatin1Char('\n')), 3) << "one line for each entry";
    }
}

// A line break inside a value (a call's argument, the text of an error an event handler met)
// is written as its escape, so a value that holds a whole forged entry stays inside the line it
// belongs to; the line breaks of a message itself stay.
TEST(TraceTest, ALineBreakInsideAValueNeverStartsALineOfItsOwn) {
    const PrivateTraceLog traceLog;
    const QString forged = QStringLiteral("2026-01-01T00:00:00.000 ERROR Forged entry");
    const struct {
        const char* what;
        const char* lineBreak;
        const char* escaped;
    } cases[] = {{"CR LF", "\r\n", "\\x0d\\x0a"}, {"LF", "\n", "\\x0a"}, {"CR", "\r", "\\x0d"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(traceLog.path());
        const QString value = QStringLiteral("V77") + QString::fromLatin1(k.lineBreak) + forged;
        { TRACE_SCOPE(QStringLiteral("TraceTest"), QStringLiteral("Sub Traced"), {"reference", value}); }
        trace::guard(QStringLiteral("TraceTest"), QStringLiteral("Sub cmdSave_Click"), [&value] {
            throw std::runtime_error(QStringLiteral("Type mismatch: \"%1\" is not a number").arg(value).toStdString());
        });
        trace::logError(QStringLiteral("TraceTest"), QStringLiteral("Sub Own"), QStringLiteral("first line\nsecond line"));
        const QString written = traceLog.text();
        const QString shown = QStringLiteral("V77") + QString::fromLatin1(k.escaped) + forged;
        EXPECT_TRUE(written.contains(QStringLiteral("Sub Traced (reference=") + shown + QLatin1Char(')'))) << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("Sub cmdSave_Click: Type mismatch: \"") + shown + QLatin1Char('"')))
            << written.toStdString();
        EXPECT_TRUE(written.contains(QStringLiteral("Sub Own: first line\nsecond line\n"))) << written.toStdString();
        for (const QString& line : written.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            EXPECT_FALSE(line.startsWith(forged)) << written.toStdString();
    }
}

}  // namespace
