#include "platform/settings/IniFile.h"

#include "platform/files/WholeFile.h"

#include "platform/types/Values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <optional>
#include <vector>

namespace {

// The read buffer of the profile-string calls holds 4096 characters with the final 0.
constexpr qsizetype kMaxValue = 4095;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The lines of a settings file and how to write them back.
struct IniText {
    QStringList lines;
    QString eol = QStringLiteral("\n");
    bool utf8 = false;
    bool readable = true;  // false: the file exists but could not be read
};

// The lines of one section block: the header line and the body [begin, end).
struct Block {
    QString name;
    int header = 0;
    int begin = 0;
    int end = 0;
};

QString trimWs(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    auto ws = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (b < e && ws(s.at(b))) ++b;
    while (e > b && ws(s.at(e - 1))) --e;
    return s.mid(b, e - b).toString();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QString> sectionOf(const QString& line) {
    const QString t = trimWs(line);
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return trimWs(close < 0 ? QStringView(t).mid(1) : QStringView(t).mid(1, close - 1));
}

bool isComment(const QString& line) {
    const QString t = trimWs(line);
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

struct KeyValue {
    QString key;
    QString value;
};

// A "key=value" line; nothing for headers, comments and malformed lines.
std::optional<KeyValue> keyValueOf(const QString& line) {
    if (isComment(line) || sectionOf(line)) return std::nullopt;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    KeyValue kv{trimWs(QStringView(line).left(eq)), trimWs(QStringView(line).mid(eq + 1))};
    if (kv.key.isEmpty()) return std::nullopt;
    const QString& v = kv.value;
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
        kv.value = v.mid(1, v.size() - 2);
    return kv;
}

std::vector<Block> blocksOf(const QStringList& lines) {
    std::vector<Block> blocks;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto name = sectionOf(lines.at(i))) {
            if (!blocks.empty()) blocks.back().end = i;
            blocks.push_back({*name, i, i + 1, int(lines.size())});
        }
    }
    return blocks;
}

IniText load(const QString& path) {
    IniText text;
    QFile f(path);
    if (!f.exists()) return text;
    if (!f.open(QIODevice::ReadOnly)) {
        text.readable = false;
        return text;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith(kUtf8Bom)) {
        text.utf8 = true;
        bytes.remove(0, kUtf8Bom.size());
    }
    QString all = text.utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (all.contains(QStringLiteral("\r\n"))) text.eol = QStringLiteral("\r\n");
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.lines = all.split(QLatin1Char('\n'));
    if (!text.lines.isEmpty() && text.lines.last().isEmpty()) text.lines.removeLast();
    return text;
}

// Replaces the file whole with the text; the system's reason when it cannot, the old file
// then being kept.
QString save(const QString& path, const IniText& text) {
    QString all;
    for (const QString& line : text.lines) all += line + text.eol;
    return files::writeWholeFile(path, text.utf8 ? kUtf8Bom + all.toUtf8() : all.toLatin1());
}

// The value of the key in the section, or the key list for an empty key; empty when absent.
QString lookup(const IniText& text, const QString& section, const QString& key) {
    const QString wanted = trimWs(key);
    QStringList names;
    for (const Block& b : blocksOf(text.lines)) {
        if (!sameName(b.name, section)) continue;
        for (int i = b.begin; i < b.end; ++i) {
            const auto kv = keyValueOf(text.lines.at(i));
            if (!kv) continue;
            if (key.isEmpty()) {
                if (!names.contains(kv->key, Qt::CaseInsensitive)) names << kv->key;
            } else if (sameName(kv->key, wanted)) {
                return kv->value.left(kMaxValue);
            }
        }
    }
    if (key.isEmpty() && !names.isEmpty()) {
        QString list;
        for (const QString& n : names) list += n + QChar(0);
        // A list that overflows the buffer comes back cut, as the system cuts it.
        return list.size() > kMaxValue ? list.left(kMaxValue - 1) : list;
    }
    return QString();
}

bool hasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

bool writableSection(const QString& s) { return !hasLineBreak(s) && !s.contains(QLatin1Char(']')); }

bool writableKey(const QString& k) {
    const QString t = trimWs(k);
    return !t.isEmpty() && !hasLineBreak(t) && !t.contains(QLatin1Char('=')) && !t.startsWith(QLatin1Char('[')) &&
           !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'));
}

// Removes every block of the section; true when something was removed.
bool removeSection(IniText& text, const QString& section) {
    const std::vector<Block> blocks = blocksOf(text.lines);
    bool removed = false;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        if (!sameName(it->name, section)) continue;
        text.lines.remove(it->header, it->end - it->header);
        removed = true;
    }
    return removed;
}

// Removes every line of the key in the section; true when something was removed.
bool removeKey(IniText& text, const QString& section, const QString& key) {
    const std::vector<Block> blocks = blocksOf(text.lines);
    bool removed = false;
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        if (!sameName(b->name, section)) continue;
        for (int i = b->end - 1; i >= b->begin; --i) {
            const auto kv = keyValueOf(text.lines.at(i));
            if (kv && sameName(kv->key, key)) {
                text.lines.removeAt(i);
                removed = true;
            }
        }
    }
    return removed;
}

// Sets the key: replaces its first line, else adds it after the section's last key, else
// adds the section at the end. True when the text changed.
bool setKey(IniText& text, const QString& section, const QString& key, const QString& value) {
    const std::vector<Block> blocks = blocksOf(text.lines);
    const Block* first = nullptr;
    for (const Block& b : blocks) {
        if (!sameName(b.name, section)) continue;
        if (!first) first = &b;
        for (int i = b.begin; i < b.end; ++i) {
            const auto kv = keyValueOf(text.lines.at(i));
            if (!kv || !sameName(kv->key, key)) continue;
            if (kv->value == value) return false;
            text.lines[i] = kv->key + QLatin1Char('=') + value;
            return true;
        }
    }
    const QString line = key + QLatin1Char('=') + value;
    if (first) {
        int at = first->begin;
        for (int i = first->begin; i < first->end; ++i)
            if (keyValueOf(text.lines.at(i))) at = i + 1;
        text.lines.insert(at, line);
        return true;
    }
    if (!text.lines.isEmpty() && !trimWs(text.lines.last()).isEmpty()) text.lines << QString();
    text.lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    return true;
}

struct Paths {
    QMutex mutex;
    QString programFolder;
    QString commandArgument;
};

Paths& paths() {
    static Paths p;
    return p;
}

}  // namespace

QString GetIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    const QString found = lookup(load(file), section, key);
    if (!found.isEmpty()) return found;
    return IsBlank(defaultValue) ? QString() : defaultValue;
}

bool WriteIniString(const QString& file, const QString& section, const QString& key, const QVariant& value, QString* error) {
    return WriteIniStrings(file, {{section, key, value}}, error);
}

bool WriteIniStrings(const QString& file, const QList<IniEntry>& entries, QString* error) {
    const QString shown = QDir::toNativeSeparators(file);
    auto refuse = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    for (const IniEntry& e : entries) {
        if (!writableSection(e.section) || (!e.key.isEmpty() && !writableKey(e.key)))
            return refuse(QStringLiteral("The setting [%1] %2 cannot be written to the settings file %3.").arg(e.section, e.key, shown));
    }
    IniText text = load(file);
    // A file that cannot be read is never replaced.
    if (!text.readable) return refuse(QStringLiteral("The settings file %1 could not be read, so it was not written.").arg(shown));
    bool changed = false;
    for (const IniEntry& e : entries) {
        if (e.key.isEmpty()) {
            changed = removeSection(text, e.section) || changed;
        } else if (IsNullValue(e.value)) {
            changed = removeKey(text, e.section, trimWs(e.key)) || changed;
        } else {
            QString v = valueText(e.value);
            v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            v.replace(QLatin1Char('\r'), QLatin1Char(' '));
            v.replace(QLatin1Char('\n'), QLatin1Char(' '));
            changed = setKey(text, trimWs(e.section), trimWs(e.key), v) || changed;
        }
    }
    if (!changed) return true;
    if (const QString why = save(file, text); !why.isEmpty())
        return refuse(QStringLiteral("The settings file %1 could not be written (%2); it was left as it was.").arg(shown, why));
    return true;
}

namespace settings {

QString programFolder() {
    Paths& p = paths();
    QMutexLocker lock(&p.mutex);
    if (!p.programFolder.isEmpty()) return p.programFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setProgramFolder(const QString& folder) {
    Paths& p = paths();
    QMutexLocker lock(&p.mutex);
    p.programFolder = folder;
}

QString commandArgument() {
    Paths& p = paths();
    QMutexLocker lock(&p.mutex);
    return p.commandArgument;
}

void setCommandArgument(const QString& argument) {
    Paths& p = paths();
    QMutexLocker lock(&p.mutex);
    p.commandArgument = argument.trimmed().toUpper();
}

QString userIniPath() {
    QString folder = qEnvironmentVariable("AppData");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        QDir().mkpath(folder);
    }
    return findFileNoCase(folder, kUserIniName);
}

QString sharedIniPath() {
    // The same rule as start-up: only the four settings-file names choose the file, so that
    // an argument such as REFRESH does not send the later readers to a file that is not there.
    static const QStringList names{QStringLiteral("VKTEST.INI"), QStringLiteral("VK.INI"), QStringLiteral("VKDEMO.INI"),
                                   QStringLiteral("VKTEST2.INI")};
    const QString argument = commandArgument();
    return findFileNoCase(programFolder(), names.contains(argument) ? argument : kSharedIniName);
}

QString importFolder() {
    const QString shared = sharedIniPath();
    const QString folder = ::GetIniString(shared, QStringLiteral("data"), QStringLiteral("ImportDirectory"), QString()).trimmed();
    return folder.isEmpty() ? QFileInfo(shared).absolutePath() : folder;
}

QString distanceLearningFolder() {
    return ::GetIniString(sharedIniPath(), QStringLiteral("data"), QStringLiteral("DistanceLearningDirectory"), QString()).trimmed();
}

int maxCyclesOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 ? n : 100;
}

int maxCycles() {
    return maxCyclesOf(::GetIniString(sharedIniPath(), QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"), QString()));
}

bool fileIsThere(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString checkIniFile(const QString& path) {
    if (!fileIsThere(path)) return QStringLiteral("the file does not exist");
    if (QFileInfo(path).isDir()) return QStringLiteral("it is a folder, not a file");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("it cannot be read (%1)").arg(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return QStringLiteral("it cannot be read (%1)").arg(f.errorString());
    int line = 1;
    for (const char c : bytes) {
        if (c == '\n') ++line;
        else if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\x1a')
            return QStringLiteral("it is not a settings file (line %1 holds binary data)").arg(line);
    }
    const IniText text = load(path);
    for (int i = 0; i < text.lines.size(); ++i) {
        const QString t = trimWs(text.lines.at(i));
        if (t.startsWith(QLatin1Char('[')) && !t.contains(QLatin1Char(']')))
            return QStringLiteral("it is not a settings file (line %1 opens a section without closing it)").arg(i + 1);
    }
    return QString();
}

QString findFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (sameName(entry, name)) return dir.filePath(entry);
    return exact;
}

}  // namespace settings
