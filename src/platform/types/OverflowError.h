#pragma once
// The Overflow error: a result outside the range of its type (error 6, "Overflow"). What it
// says to a user (what()) is the plain sentence of a number too large, the sentence the
// database's own refusal of such a number reads; the routines that show "Error: 6. Overflow"
// take kText.

#include <stdexcept>

class OverflowError : public std::overflow_error {
public:
    static constexpr int kNumber = 6;
    static constexpr const char* kText = "Overflow";
    static constexpr const char* kPlainText = "A number is too large for the database to store or count.";
    OverflowError() : std::overflow_error(kPlainText) {}
};
