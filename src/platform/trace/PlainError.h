#pragma once
// An error whose text is a whole plain sentence for the user (a database that cannot be
// reached): the error boundary shows that sentence alone, without the handler it ended, which
// the trace log names. An exception type takes part by deriving from it.

namespace trace {

class PlainError {
public:
    virtual ~PlainError() = default;
    // Whether this error's text stands alone (a type may say so of some of its errors only).
    virtual bool standsAlone() const = 0;

protected:
    PlainError() = default;
    PlainError(const PlainError&) = default;
    PlainError& operator=(const PlainError&) = default;
};

}  // namespace trace
