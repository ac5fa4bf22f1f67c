#pragma once
// The Overflow error: a result outside the range of its type (error 6, "Overflow").

#include <stdexcept>

class OverflowError : public std::overflow_error {
public:
    static constexpr int kNumber = 6;
    static constexpr const char* kText = "Overflow";
    OverflowError() : std::overflow_error(kText) {}
};
