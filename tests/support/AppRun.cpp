#include "support/AppRun.h"

#include "BuildPaths.h"

#include <QDir>
#include <QFile>

namespace shelltest {

std::unique_ptr<QProcess> startApp(const AppEnvironment& e) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), e.home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), e.home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), e.home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), e.home + QStringLiteral("/etc"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSARY_QUIT_AFTER_SIGNIN"), QStringLiteral("1"));
    for (const char* name : {"AppData", "WinDir", "JQ_USER", "JQ_PASS", "PGOPTIONS"}) env.remove(QString::fromLatin1(name));
    if (!e.user.isEmpty()) {
        env.insert(QStringLiteral("JQ_USER"), e.user);
        env.insert(QStringLiteral("JQ_PASS"), e.password);
    }
    for (const QString& pair : e.extra) env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(TESSARY_APP_BINARY), e.arguments);
    return p;
}

AppRun finishApp(QProcess& p) {
    AppRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

AppRun runApp(const AppEnvironment& env) { return finishApp(*startApp(env)); }

QString userFile(const QString& home) { return home + QStringLiteral("/config/Tessary/MIRVA_QV.ini"); }

bool prepareUserFile(const QString& home) {
    QFile::remove(userFile(home));
    QDir().mkpath(home + QStringLiteral("/etc/Tessary"));
    QFile prepared(home + QStringLiteral("/etc/Tessary/mirva_qv.ini"));
    return prepared.open(QIODevice::WriteOnly) && prepared.write(kPreparedUserFile) == kPreparedUserFile.size();
}

}  // namespace shelltest
