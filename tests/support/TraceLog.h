#pragma once
// The trace log written to a file of a private folder while one lives, and to its usual place
// again after.

#include "platform/trace/Trace.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

class PrivateTraceLog {
public:
    PrivateTraceLog() : path_(dir_.filePath(QStringLiteral("trace.log"))) { trace::setLogFilePath(path_); }
    ~PrivateTraceLog() { trace::setLogFilePath(QString()); }
    PrivateTraceLog(const PrivateTraceLog&) = delete;
    PrivateTraceLog& operator=(const PrivateTraceLog&) = delete;

    const QString& path() const { return path_; }
    // What the log holds now; empty when nothing was written.
    QString text() const {
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QString path_;
};
