#pragma once
// How the columns of a report table share the width of the page.

#include <vector>

namespace report {

// What each column of a table needs, in points: the least width that shows its caption and
// values whole (a caption and a text wrap at blanks; numbers, amounts, dates and times stay on
// one line), the width of its widest value on one line, and the floor a text column gives way
// to when the page cannot hold every least width (its caption's longest word; its own longest
// words are then cut). For the other columns the floor is the least width.
struct ColumnNeeds {
    std::vector<double> least, natural, floor;
};

// The columns' widths across `room`: each its share, widened to show its values whole; what
// that takes comes first from the room columns have beyond what their values need, then from
// the room they have beyond their least width, and room a column has beyond its widest value
// goes to the columns whose texts wrap. When even the least widths do not fit, the columns of
// numbers, amounts, dates and times keep theirs and the text columns with the widest words
// give way, down to their floors; only when those do not fit either do all shrink alike.
std::vector<double> fitColumns(const ColumnNeeds& needs, const std::vector<double>& shares, double room);

}  // namespace report
