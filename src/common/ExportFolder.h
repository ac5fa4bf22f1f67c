#pragma once
// The export folder, [DATA] XLSExportDir of the shared settings file: every export writes
// its file there, or refuses with one message that names the setting when it is not set to
// a full path.

#include <QString>
#include <optional>

namespace common {

extern const QString kExportFolderNotSetMessage;

// The folder when the setting names a full path; otherwise nothing.
std::optional<QString> exportFolder();
// The folder, or nothing after the refusal message was shown.
std::optional<QString> exportFolderOrRefuse();
// A file name as the user typed it: a full path stays, a relative one is placed in the export
// folder; nothing (after the refusal message) when that folder is needed and not set.
std::optional<QString> exportFilePath(const QString& typed);

}  // namespace common
