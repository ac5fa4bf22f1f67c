#include "common/RoutineError.h"

#include "platform/ui/Prompter.h"

namespace common {

QString routineErrorText(const RoutineError& e) {
    return QStringLiteral("Error: ") + QString::number(e.number) + QStringLiteral(". ") + e.description;
}

void showRoutineError(const QString& routineName, const RoutineError& e) {
    ui::Prompter::instance().message(routineErrorText(e), ui::MessageIcon::None, routineName);
}

}  // namespace common
