#include "common/ExportFolder.h"

#include "common/Session.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace common {

const QString kExportFolderNotSetMessage = QStringLiteral(
    "Export Directory Has Not Been Set\n\nChoose the export folder ([DATA] XLSExportDir, a full path) "
    "in the Configuration window. A folder written into VK.INI by hand while the program runs counts after a restart.");

std::optional<QString> exportFolder() {
    const QString folder = Session::instance().settings().XlsExportDir.trimmed();
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return std::nullopt;
    return QDir::cleanPath(folder);
}

std::optional<QString> exportFolderOrRefuse() {
    if (auto folder = exportFolder()) return folder;
    ui::NormalCursor normal;
    ui::msg(kExportFolderNotSetMessage);
    return std::nullopt;
}

std::optional<QString> exportFilePath(const QString& typed) {
    if (QDir::isAbsolutePath(typed)) return typed;
    const auto folder = exportFolderOrRefuse();
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(typed);
}

}  // namespace common
