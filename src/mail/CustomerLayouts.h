#pragma once
// The order mail's layout values shared by its parts. The customers with a layout or texts
// of their own are named in common/NamedCustomers.h.

#include <QString>

namespace mail {

// The colour of the default layout's tables for a customer without a colour of its own (the
// headings on it are white).
inline const QString kDefaultDisplayColor = QStringLiteral("#164781");

}  // namespace mail
