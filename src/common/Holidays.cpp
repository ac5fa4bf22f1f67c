#include "common/Holidays.h"

#include "common/RoutineError.h"
#include "common/WeekMath.h"
#include "platform/files/WholeFile.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace common::DateFuncs {
namespace {

const QString kHolidaysSource = QStringLiteral("DateFuncs");

// English month abbreviations of the file, whatever the machine's language.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QList<Holiday>& table() {
    static QList<Holiday> t;
    return t;
}

void failHolidayRoutine(const QString& signature, const QString& routine, const RoutineError& e) {
    trace::logError(kHolidaysSource, signature, routineErrorText(e));
    showRoutineError(routine, e);
}

QString fileDate(const QDate& d) {
    return QStringLiteral("%1 %2 %3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[d.month() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// "yyyy Mmm dd", the month in any letter case; throws a type mismatch otherwise.
QDate parseFileDate(const QString& text) {
    if (text.size() != 11 || text.at(4) != QLatin1Char(' ') || text.at(8) != QLatin1Char(' '))
        throw RoutineError::typeMismatch();
    bool yearOk = false;
    bool dayOk = false;
    const int year = text.left(4).toInt(&yearOk);
    const int day = text.mid(9, 2).toInt(&dayOk);
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (text.mid(5, 3).compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0) month = m + 1;
    const QDate d(year, month, day);
    if (!yearOk || !dayOk || !text.at(0).isDigit() || !text.at(9).isDigit() || !d.isValid())
        throw RoutineError::typeMismatch();
    return d;
}

// One line of the file: the date, the separator, the name up to a comma.
Holiday parseLine(QString line) {
    if (const qsizetype comma = line.indexOf(QLatin1Char(',')); comma >= 0) line.truncate(comma);
    if (line.size() > 11 && line.at(11) != QChar(HolidaySeparator)) throw RoutineError::typeMismatch();
    return {parseFileDate(line.left(11)), line.mid(12)};
}

// "Disk full", naming the file the disk did not take.
RoutineError diskFullAt(const QString& path) {
    RoutineError e = RoutineError::diskFull();
    if (!path.isEmpty()) e.description += QStringLiteral(": the file '%1' could not be written").arg(QDir::toNativeSeparators(path));
    return e;
}

RoutineError openError(const QString& path, bool forReading) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) return RoutineError::pathNotFound();
    if (forReading && !info.exists()) return RoutineError::fileNotFound();
    return RoutineError::fileAccess();
}

// The holidays of one year in the order of the rules. False when a rule gave no date
// (its routine has shown why).
bool holidaysOfYear(int year, QList<Holiday>& out) {
    if (year < 100 || year > 9999) throw RoutineError::invalidCall();
    const auto fixed = [year](int month, int day) { return HolidayDateFixed(QDate(year, month, day)); };
    const std::optional<QDate> mlk = NthDayOfMonth(1, year, 3, Monday);
    const std::optional<QDate> presidents = NthDayOfMonth(2, year, 3, Monday);
    const std::optional<QDate> memorial = LastDayOfWeekInMonth(5, year, Monday);
    const std::optional<QDate> labor = NthDayOfMonth(9, year, 1, Monday);
    const std::optional<QDate> columbus = NthDayOfMonth(10, year, 2, Monday);
    const std::optional<QDate> thanksgiving = NthDayOfMonth(11, year, 4, Thursday);
    if (!mlk || !presidents || !memorial || !labor || !columbus || !thanksgiving) return false;
    out = {
        {fixed(1, 1), QStringLiteral("New Year's Day")},
        {*mlk, QStringLiteral("MLK Day")},
        {*presidents, QStringLiteral("President's Day")},
        {*memorial, QStringLiteral("Memorial Day")},
        {fixed(7, 4), QStringLiteral("Independence Day")},
        {*labor, QStringLiteral("Labor Day")},
        {*columbus, QStringLiteral("Columbus Day")},
        {fixed(11, 11), QStringLiteral("Veteran's Day")},
        {*thanksgiving, QStringLiteral("Thanksgiving")},
        {thanksgiving->addDays(1), QStringLiteral("Day After Thanksgiving")},
        {fixed(12, 25), QStringLiteral("Christmas")},
    };
    return true;
}

}  // namespace

QDate HolidayDateFixed(const QDate& datDay) {
    TRACE_SCOPE(kHolidaysSource, QStringLiteral("Function HolidayDateFixed"), {"datDay", datDay});
    switch (datDay.dayOfWeek()) {
    case Qt::Saturday: return datDay.addDays(-1);
    case Qt::Sunday: return datDay.addDays(1);
    default: return datDay;
    }
}

std::optional<QDate> NthDayOfMonth(int intMonth, int intYear, int intOccurrence, int eDayOfWeek) {
    const QString signature = QStringLiteral("Function NthDayOfMonth");
    TRACE_SCOPE(kHolidaysSource, signature, {"intMonth", intMonth}, {"intYear", intYear}, {"intOccurrence", intOccurrence},
                {"eDayOfWeek", eDayOfWeek});
    try {
        return datecalc::nthDayOfMonth(intMonth, intYear, intOccurrence, eDayOfWeek);
    } catch (const RoutineError& e) {
        failHolidayRoutine(signature, QStringLiteral("NthDayOfMonth"), e);
        return std::nullopt;
    }
}

std::optional<QDate> LastDayOfWeekInMonth(int intMonth, int intYear, int eDayOfWeek) {
    const QString signature = QStringLiteral("Function LastDayOfWeekInMonth");
    TRACE_SCOPE(kHolidaysSource, signature, {"intMonth", intMonth}, {"intYear", intYear}, {"eDayOfWeek", eDayOfWeek});
    try {
        // Every month holds at least four of each weekday; any other weekday has no answer.
        if (eDayOfWeek < Sunday || eDayOfWeek > Saturday) throw RoutineError::invalidCall();
        for (int occurrence = 5; occurrence >= 4; --occurrence)
            if (auto d = datecalc::nthDayOfMonth(intMonth, intYear, occurrence, eDayOfWeek)) return d;
        throw RoutineError::invalidCall();
    } catch (const RoutineError& e) {
        failHolidayRoutine(signature, QStringLiteral("LastDayOfWeekInMonth"), e);
        return std::nullopt;
    }
}

bool HolidayTblWrite(const QDate& datHolidayDate, const QString& strHolidayName, QIODevice& intFileHandle) {
    const QString signature = QStringLiteral("Sub HolidayTblWrite");
    TRACE_SCOPE(kHolidaysSource, signature, {"datHolidayDate", datHolidayDate}, {"strHolidayName", strHolidayName});
    try {
        if (!datHolidayDate.isValid()) throw RoutineError::invalidCall();
        const QByteArray line = fileDate(datHolidayDate).toLatin1() + HolidaySeparator + strHolidayName.toUtf8() + "\r\n";
        if (intFileHandle.write(line) != line.size()) {
            const auto* file = qobject_cast<QFileDevice*>(&intFileHandle);
            const auto* whole = qobject_cast<files::WholeFile*>(&intFileHandle);
            const bool full = (file && file->error() == QFileDevice::ResourceError) || (whole && whole->diskFull());
            if (!full) throw RoutineError::fileAccess();
            throw diskFullAt(whole ? whole->path() : file ? file->fileName() : QString());
        }
        return true;
    } catch (const RoutineError& e) {
        failHolidayRoutine(signature, QStringLiteral("HolidayTblWrite"), e);
        return false;
    }
}

bool MakeHolidayFile(const QString& strFile, int intYearFrom, int intYearTo) {
    const QString signature = QStringLiteral("Sub MakeHolidayFile");
    TRACE_SCOPE(kHolidaysSource, signature, {"strFile", strFile}, {"intYearFrom", intYearFrom}, {"intYearTo", intYearTo});
    try {
        // The file is replaced whole once every line is written; until then, and whenever a
        // line or the replacement fails, an earlier file stays as it was.
        files::WholeFile file(strFile);
        file.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!file.open(QIODevice::WriteOnly)) throw openError(strFile, false);
        for (int year = intYearFrom; year <= intYearTo; ++year) {
            QList<Holiday> holidays;
            if (!holidaysOfYear(year, holidays)) return false;
            for (const Holiday& h : holidays)
                if (!HolidayTblWrite(h.date, h.name, file)) return false;
        }
        if (!file.commit()) throw file.diskFull() ? diskFullAt(strFile) : RoutineError::fileAccess();
        return true;
    } catch (const RoutineError& e) {
        failHolidayRoutine(signature, QStringLiteral("MakeHolidayFile"), e);
        return false;
    }
}

bool LoadHolidayFile(const QString& strFile) {
    const QString signature = QStringLiteral("Sub LoadHolidayFile");
    TRACE_SCOPE(kHolidaysSource, signature, {"strFile", strFile});
    try {
        QFile file(strFile);
        if (!QFileInfo(strFile).isFile() || !file.open(QIODevice::ReadOnly)) throw openError(strFile, true);
        QList<Holiday>& entries = table();
        entries.clear();
        while (!file.atEnd()) {
            QByteArray raw = file.readLine();
            if (raw.isEmpty() && file.error() != QFileDevice::NoError) throw RoutineError::fileAccess();
            while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
            entries.append(parseLine(QString::fromUtf8(raw)));
        }
        return true;
    } catch (const RoutineError& e) {
        failHolidayRoutine(signature, QStringLiteral("LoadHolidayFile"), e);
        return false;
    }
}

int FindHoliday(int eDirection, const QDate& datIn) {
    TRACE_SCOPE(kHolidaysSource, QStringLiteral("Function FindHoliday"), {"eDirection", eDirection}, {"datIn", datIn});
    const QList<Holiday>& entries = table();
    const int count = static_cast<int>(entries.size());
    switch (eDirection) {
    case FindHolidayExact:
        for (int i = 0; i < count; ++i)
            if (entries[i].date >= datIn) return entries[i].date == datIn ? i + 1 : 0;
        return 0;
    case FindHolidayOnOrAfter:
        for (int i = 0; i < count; ++i)
            if (entries[i].date >= datIn) return i + 1;
        return 0;
    case FindHolidayOnOrBefore:
        for (int i = count - 1; i >= 0; --i)
            if (entries[i].date <= datIn) return i + 1;
        return 0;
    default: return 0;
    }
}

const QList<Holiday>& HolidayTable() { return table(); }

int HolidayCount() { return static_cast<int>(table().size()); }

bool loadNationalHolidays(int year) {
    const QString signature = QStringLiteral("Function loadNationalHolidays");
    TRACE_SCOPE(kHolidaysSource, signature, {"year", year});
    // A private folder (owner only), removed with the file when this returns.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        failHolidayRoutine(signature, QStringLiteral("MakeHolidayFile"), RoutineError::fileAccess());
        return false;
    }
    const QString file = dir.filePath(QStringLiteral("hol.txt"));
    return MakeHolidayFile(file, year, year < 9999 ? year + 1 : year) && LoadHolidayFile(file);
}

}  // namespace common::DateFuncs
