#include "common/UnknownSave.h"

#include "platform/data/DbError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QDialog>
#include <QMdiSubWindow>

bool TellUnknownSave(const std::exception& failure, const std::function<void()>& reread) {
    const auto* db = dynamic_cast<const data::DbError*>(&failure);
    if (!db || db->kind() != data::ErrorKind::CommitUnknown) return false;
    {
        ui::NormalCursor normal;
        ui::msg(db->description(), ui::MessageIcon::Warning);
    }
    if (reread) {
        try {
            reread();
        } catch (const std::exception&) {
            // The list stays as it was: the sentence has told the user to check it.
        }
    }
    return true;
}

bool CloseOnUnknownCommit(const std::exception& failure, QWidget* window) {
    if (!TellUnknownSave(failure)) return false;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
    } else if (window) {
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (frame) frame->close();
        else window->close();
    }
    return true;
}
