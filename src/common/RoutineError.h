#pragma once
// Failures of the small date routines. Each routine catches its own failure, shows
// "Error: <number>. <description>" in a message box titled with its own name and leaves
// with an empty result.

#include "platform/types/OverflowError.h"

#include <QString>
#include <exception>

namespace common {

struct RoutineError : std::exception {
    RoutineError(int number, QString description) : number(number), description(std::move(description)) {}
    const char* what() const noexcept override { return "routine error"; }

    int number;
    QString description;

    static RoutineError invalidCall() { return {5, QStringLiteral("Invalid procedure call or argument")}; }
    static RoutineError overflow() { return {OverflowError::kNumber, QString::fromLatin1(OverflowError::kText)}; }
    static RoutineError typeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
    static RoutineError fileNotFound() { return {53, QStringLiteral("File not found")}; }
    static RoutineError diskFull() { return {61, QStringLiteral("Disk full")}; }
    static RoutineError fileAccess() { return {75, QStringLiteral("Path/File access error")}; }
    static RoutineError pathNotFound() { return {76, QStringLiteral("Path not found")}; }
};

// "Error: 6. Overflow".
QString routineErrorText(const RoutineError& e);

// Shows the error in a message box with an OK button, titled routineName.
void showRoutineError(const QString& routineName, const RoutineError& e);

}  // namespace common
