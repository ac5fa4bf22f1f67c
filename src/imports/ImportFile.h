#pragma once
// The text files the imports read: 8-bit lines in the Windows-1252 code page, read one at
// a time with their line numbers. Every line is returned, the last one too whether or not
// it ends in a line break; a line ends in LF, CR LF or a lone CR, none of them part of it.
// UTF-8 byte-order marks at the start of a file or of a line are skipped; a mark further on
// in a line (two files joined without a line end between them) makes the line one that no
// import may take.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <stdexcept>

namespace imports {

// Windows-1252 bytes as text (the five bytes the code page leaves open keep their value).
QString fromWindows1252(const QByteArray& bytes);
// Text as Windows-1252 bytes; a character the code page lacks becomes "?".
QByteArray toWindows1252(const QString& text);

// A failure of an import that names the file and, where there is one, the line.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString& message, int lineNumber = 0)
        : std::runtime_error(message.toStdString()), message_(message), line_(lineNumber) {}
    const QString& message() const { return message_; }
    int lineNumber() const { return line_; }

private:
    QString message_;
    int line_ = 0;
};

struct ImportLine {
    int number = 0;    // 1 for the first line
    QByteArray bytes;  // as read, without the line break
    QString text;      // decoded
    // Why no import may take the line (it holds a byte-order mark past its start); empty
    // for a line that its import's own rules read.
    QString refusal;
};

class ImportLineReader {
public:
    // Opens the file for reading; throws ImportError when it cannot. Messages name the file
    // as `shownPath` when one is given.
    explicit ImportLineReader(const QString& path, const QString& shownPath = QString());
    // The next line; false at the end of the file. Throws ImportError on a read failure.
    bool next(ImportLine& line);
    // The file's size in bytes, taken when it was opened.
    qint64 size() const { return size_; }

private:
    bool fill();
    QString cannotRead() const;

    QFile file_;
    QString shown_;
    qint64 size_ = 0;
    int number_ = 0;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool afterCr_ = false;  // an LF right after a CR belongs to the same line end
    bool started_ = false;  // the first bytes were read (and a byte-order mark skipped)
};

// The parts of a line that byte-order marks past its start divide it into: each mark begins
// the part that the next of the joined files brought. A line without such a mark is one part.
QList<QByteArray> joinedLineParts(const QByteArray& bytes);

// Where a user finds what an import looked for: "Looked for '<file>' in the folder
// '<folder>' (the setting <key> in section [data] of '<shared settings file>')."
QString lookedForText(const QString& file, const QString& folder, const QString& settingKey);
// The same for a file of the import folder (the ImportDirectory setting, settings::importFolder()).
QString importFolderLookedFor(const QString& file, const QString& folder);

}  // namespace imports
