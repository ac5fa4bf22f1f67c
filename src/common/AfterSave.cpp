#include "common/AfterSave.h"

#include "platform/controls/DataControl.h"
#include "platform/data/DbError.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <exception>
#include <optional>

bool AfterSave(const QString& lead, const std::function<void()>& step) {
    QString message;
    try {
        step();
        return true;
    } catch (const data::DbError& e) {
        message = data::failedWriteMessage(lead, e);
    } catch (const std::exception& e) {
        message = lead + QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    ui::NormalCursor normal;
    ui::msg(message);
    return false;
}

void RefreshRows(controls::DataControl& rows) {
    std::optional<data::DbError> failure;
    const QMetaObject::Connection heard =
        QObject::connect(&rows, &controls::DataControl::error, [&failure](const controls::DataError& e, bool* cancelDisplay) {
            *cancelDisplay = true;
            failure.emplace(data::ErrorKind::Statement, e.description);
        });
    const bool read = rows.refresh();
    QObject::disconnect(heard);
    if (failure) throw *failure;
    if (!read) throw data::DbError(data::ErrorKind::Statement, QStringLiteral("The rows could not be read."));
}
