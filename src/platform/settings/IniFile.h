#pragma once
// Settings files of sections and keys ("[section]" lines, then "key=value" lines), read and
// written by our own reader and writer with the rules of the classic profile-string calls:
// - section and key names match without regard to letter case; blocks of the same section
//   name ([data] and later [DATA]) read and write as one section;
// - blanks and tabs around names and values are dropped, and one pair of matching quotes
//   ('...' or "...") around a value is removed on read;
// - lines starting with ';' or '#' are comments; lines without '=' are ignored; both are kept
//   untouched on write, as are all other sections and the order of lines;
// - files are 8-bit text (Latin-1); a file that starts with a UTF-8 byte-order mark is read
//   and written back as UTF-8. Line endings of an existing file are kept.
// Writes go to a temporary file that replaces the old one whole (platform/files/WholeFile.h),
// so a crash or a full disk never leaves half a file.

#include <QList>
#include <QString>
#include <QVariant>

// The value of the key, at most 4095 characters as stored. With an empty key: the names of
// all keys of the section, each followed by character 0. A missing file, section or key, or
// an empty value, gives the default, or the empty text when the default is blank (IsBlank).
QString GetIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue);

// Writes the key's value, creating the file, the section and the key as needed. A Null
// value (IsNullValue) removes the key; an empty key removes the whole section and ignores
// the value. Line breaks in a value become blanks. Names that cannot be written as a line of
// their own (a key holding '=', a section holding ']', line breaks) are refused. True when the
// file holds the value; false when the name is refused or the file cannot be read or
// written: the file is then kept as it was, and `error` receives a plain sentence naming it.
bool WriteIniString(const QString& file, const QString& section, const QString& key, const QVariant& value, QString* error = nullptr);

// One key to write (or remove) as WriteIniString does.
struct IniEntry {
    QString section;
    QString key;
    QVariant value;
};
// Writes the keys in order in one replacement of the file: all of them or, when any name is
// refused or the file cannot be read or written, none.
bool WriteIniStrings(const QString& file, const QList<IniEntry>& entries, QString* error = nullptr);

namespace settings {

inline const QString kUserIniName = QStringLiteral("MIRVA_QV.ini");
inline const QString kSharedIniName = QStringLiteral("VK.INI");

// The folder of the program's installed settings: set by start-up (and tests); by default
// the executable's folder.
QString programFolder();
void setProgramFolder(const QString& folder);

// The command-line argument, trimmed and upper-cased (`CommandArgument`).
QString commandArgument();
void setCommandArgument(const QString& argument);

// The per-user settings file: MIRVA_QV.ini in the folder named by the AppData environment
// variable when it is set, else in the application's configuration folder (created when
// missing, so the file can be written).
QString userIniPath();
// The shared settings file as every reader after start-up locates it: the program folder and
// the command argument, or VK.INI when the argument is empty.
QString sharedIniPath();
// The folder the stockroom dictionary and the instruction sheets are read from: the [data]
// ImportDirectory setting of the shared settings file, by default that file's own folder.
QString importFolder();
// The folder the distance-learning order files are read from: the [data]
// DistanceLearningDirectory setting of the shared settings file (no default).
QString distanceLearningFolder();
// How many records an import commits at a time: [GENERAL_SETTINGS] MAXCYCLES of the shared
// settings file, 100 when it is missing, not a whole number or below 1.
int maxCycles();
int maxCyclesOf(const QString& text);
// The three above read the file as it stands when they are called, so a setting edited while
// the program runs counts from the next command on.

// Why a settings file cannot be used, empty when it can: it does not exist, cannot be read
// (a folder, a link to a missing file, no permission), or is not a settings file (bytes that
// no settings text holds, a section header without its closing bracket).
QString checkIniFile(const QString& path);

// True when a file (or a link, even to nothing) is at the path.
bool fileIsThere(const QString& path);

// The path of `name` in `folder`: an existing file whose name differs only in letter case is
// found too (VK.INI and vk.ini), the exact name wins; the name as given when none exists.
QString findFileNoCase(const QString& folder, const QString& name);

}  // namespace settings
