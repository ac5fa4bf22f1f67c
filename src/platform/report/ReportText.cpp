// A report as paginated plain text: the laid-out pages read line by line (texts on the
// same baseline make one line, each at the column of its position on the paper), then cut
// into pages of a fixed number of lines. And the test for a file another program holds.

#include "platform/report/ReportExport.h"

#include "platform/files/WholeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

namespace report {

namespace {

constexpr double kPointsPerColumn = 6.0;  // 12 characters an inch
constexpr double kLineTolerance = 4.0;    // texts this close vertically share a line

int columnOf(double points) { return std::max(0, int(points / kPointsPerColumn + 0.5)); }

// Puts a text into a line at a column; where earlier text already reaches past that
// column, the new text follows it after one blank, so nothing is overwritten.
void place(QString& line, int column, const QString& text) {
    QString trimmedLine = line;
    while (trimmedLine.endsWith(QLatin1Char(' '))) trimmedLine.chop(1);
    if (trimmedLine.size() > column) column = int(trimmedLine.size()) + (trimmedLine.isEmpty() ? 0 : 1);
    if (line.size() < column) line += QString(column - line.size(), QLatin1Char(' '));
    line = line.left(column) + text + line.mid(column + text.size());
}

QStringList pageLines(const Page& page) {
    std::map<int, std::vector<const PageOp*>> rows;  // by top, in tolerance steps
    std::vector<double> tops;
    for (const PageOp& op : page.ops) {
        if (op.kind != PageOp::Kind::Text || op.text.trimmed().isEmpty()) continue;
        int key = -1;
        for (size_t i = 0; i < tops.size(); ++i)
            if (std::abs(tops[i] - op.rect.top()) <= kLineTolerance) key = int(i);
        if (key < 0) {
            tops.push_back(op.rect.top());
            key = int(tops.size() - 1);
        }
        rows[key].push_back(&op);
    }
    std::vector<int> order;
    for (const auto& [key, ops] : rows) order.push_back(key);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return tops[size_t(a)] < tops[size_t(b)]; });
    QStringList lines;
    for (int key : order) {
        std::vector<const PageOp*> ops = rows[key];
        std::sort(ops.begin(), ops.end(), [](const PageOp* a, const PageOp* b) { return a->rect.left() < b->rect.left(); });
        QStringList block;  // one line per line of the tallest wrapped text
        for (const PageOp* op : ops) {
            const QStringList parts = op->text.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < parts.size(); ++i) {
                const QString t = parts[i].trimmed();
                if (block.size() <= i) block << QString();
                int column = columnOf(op->rect.left());
                if (op->flags & Qt::AlignRight) column = std::max(0, columnOf(op->rect.right()) - int(t.size()));
                else if (op->flags & Qt::AlignHCenter)
                    column = std::max(0, columnOf(op->rect.center().x()) - int(t.size()) / 2);
                place(block[i], column, t);
            }
        }
        lines << block;
    }
    return lines;
}

}  // namespace

bool fileHeldOpen(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (QFileInfo::exists(info.absoluteDir().filePath(QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'))))
        return true;
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;  // not writable at all: the write itself reports that
    bool held = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) held = errno == EWOULDBLOCK;
    else ::flock(fd, LOCK_UN);
    if (!held) {
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK) held = true;
    }
    ::close(fd);
    return held;
}

void exportText(const Report& report, const QString& path, int linesPerPage) {
    if (linesPerPage < 1) throw ReportError(QStringLiteral("A text page needs at least one line."));
    const Document& doc = report.document();
    QStringList all;
    for (const Page& page : doc.pages) {
        QStringList lines = pageLines(page);
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
        all << lines;
    }
    if (!QFileInfo(path).absoluteDir().exists())
        throw ReportError(QStringLiteral("The text file \"%1\" cannot be written: the folder does not exist.").arg(path));
    if (fileHeldOpen(path)) throw FileInUseError(path);
    QString text;
    const int pages = std::max<int>(1, int((all.size() + linesPerPage - 1) / linesPerPage));
    for (int p = 0; p < pages; ++p) {
        if (p > 0) text += QLatin1Char('\f');
        for (int i = 0; i < linesPerPage; ++i) {
            const qsizetype at = qsizetype(p) * linesPerPage + i;
            if (at < all.size()) {
                QString line = all[at];
                while (line.endsWith(QLatin1Char(' '))) line.chop(1);
                text += line;
            }
            text += QLatin1Char('\n');
        }
    }
    if (const QString why = files::writeWholeFile(path, text.toUtf8()); !why.isEmpty())
        throw ReportError(QStringLiteral("The text file \"%1\" cannot be written: %2").arg(path, why));
}

}  // namespace report
