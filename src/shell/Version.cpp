#include "shell/Version.h"

namespace shell {

QString versionText() { return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision); }

QString versionLine() {
    const QString line = QStringLiteral("Tessary ") + versionText();
    const QString commit = buildCommit();
    return commit.isEmpty() ? line : line + QStringLiteral(", build ") + commit;
}

}  // namespace shell
