#include "platform/report/ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace report {

namespace {

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Least widths that exceed the room: each text column is held to one width at most (never
// below its floor), the most that lets the table fit, so that only words wider than that are
// cut.
std::vector<double> narrowedToFloors(const ColumnNeeds& n, double room) {
    const double floorSum = sum(n.floor);
    std::vector<double> w(n.least.size());
    if (floorSum >= room) {
        for (size_t c = 0; c < w.size(); ++c) w[c] = n.floor[c] * room / floorSum;
        return w;
    }
    const auto held = [&](double most) {
        for (size_t c = 0; c < w.size(); ++c) w[c] = std::max(n.floor[c], std::min(n.least[c], most));
        return sum(w);
    };
    double low = 0, high = *std::max_element(n.least.begin(), n.least.end());
    for (int step = 0; step < 40; ++step) {
        const double mid = (low + high) / 2;
        (held(mid) <= room ? low : high) = mid;
    }
    held(low);
    return w;
}

}  // namespace

std::vector<double> fitColumns(const ColumnNeeds& n, const std::vector<double>& shares, double room) {
    if (n.least.empty()) return {};
    if (sum(n.least) > room) return narrowedToFloors(n, room);
    const double total = sum(shares);
    std::vector<double> w;
    for (size_t c = 0; c < n.least.size(); ++c) w.push_back(std::max(room * shares[c] / total, n.least[c]));
    for (const std::vector<double>* floor : {&n.natural, &n.least}) {
        const double excess = sum(w) - room;
        if (excess <= 0) break;
        double slack = 0;
        for (size_t c = 0; c < w.size(); ++c) slack += std::max(0.0, w[c] - std::max((*floor)[c], n.least[c]));
        if (slack <= 0) continue;
        const double part = std::min(1.0, excess / slack);
        for (size_t c = 0; c < w.size(); ++c) w[c] -= std::max(0.0, w[c] - std::max((*floor)[c], n.least[c])) * part;
    }
    // Room a column has beyond its widest value goes to the columns whose texts wrap.
    double spare = 0, wanting = 0;
    for (size_t c = 0; c < w.size(); ++c) {
        spare += std::max(0.0, w[c] - n.natural[c]);
        wanting += std::max(0.0, n.natural[c] - w[c]);
    }
    if (spare > 0 && wanting > 0) {
        const double given = std::min(spare, wanting);
        for (size_t c = 0; c < w.size(); ++c) {
            if (w[c] > n.natural[c]) w[c] -= (w[c] - n.natural[c]) * given / spare;
            else w[c] += (n.natural[c] - w[c]) * given / wanting;
        }
    }
    return w;
}

}  // namespace report
