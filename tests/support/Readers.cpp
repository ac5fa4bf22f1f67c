#include "BuildPaths.h"
#include "support/Readers.h"

#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

QString runTool(const QString& program, const QStringList& args, int* exitCode) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (exitCode) {
        *exitCode = p.exitCode();
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    }
    return out;
}

QJsonObject readWorkbook(const QString& path) {
    const QString script = QStringLiteral(TESSARY_TESTS_DIR "/support/read_xlsx.py");
    const QString out = runTool(QStringLiteral("/usr/bin/python3"), {script, path});
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

QString pdfText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

int pdfPageCount(const QString& path) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList pdfBarcodes(const QString& path, int page) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), path, prefix});
    const QStringList images = QDir(dir.path()).entryList({QStringLiteral("page*.png")});
    if (images.isEmpty()) {
        ADD_FAILURE() << "pdftoppm gave no image";
        return {};
    }
    int code = 0;
    const QString out = runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), dir.filePath(images.first())}, &code);
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList viewerPdfTexts(QWidget* root, const QString& folder) {
    QStringList out;
    for (report::ReportViewer* v : root->findChildren<report::ReportViewer*>()) {
        if (v->report().isNull()) continue;
        const QString pdf = QDir(folder).filePath(QStringLiteral("viewer%1.pdf").arg(out.size()));
        v->report().exportPdf(pdf);
        out << pdfText(pdf);
    }
    return out;
}

}  // namespace testsupport
