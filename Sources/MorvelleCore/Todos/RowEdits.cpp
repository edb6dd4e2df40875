#include "MorvelleCore/Todos/RowEdits.h"

#include <algorithm>

namespace morvelle {

namespace {

// Marks the rows of a longest increasing run (not necessarily contiguous) of `rows`.
std::vector<bool> longestIncreasing(const std::vector<int>& rows) {
    const size_t n = rows.size();
    std::vector<int> tailRow;  // tailRow[k]: index in rows of the smallest tail of a run of length k+1
    std::vector<int> previous(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const auto at = std::lower_bound(tailRow.begin(), tailRow.end(), rows[i], [&rows](int tail, int value) {
            return rows[static_cast<size_t>(tail)] < value;
        });
        if (at != tailRow.begin()) previous[i] = *(at - 1);
        if (at == tailRow.end())
            tailRow.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    std::vector<bool> stable(n, false);
    for (int i = tailRow.empty() ? -1 : tailRow.back(); i >= 0; i = previous[static_cast<size_t>(i)])
        stable[static_cast<size_t>(i)] = true;
    return stable;
}

int positionOf(const std::vector<int>& rows, int target) {
    return static_cast<int>(std::find(rows.begin(), rows.end(), target) - rows.begin());
}

}  // namespace

std::optional<std::vector<RowEdit>> planRowEdits(std::vector<int> current, int newSize, int limit) {
    std::vector<RowEdit> edits;
    for (int i = static_cast<int>(current.size()) - 1; i >= 0; --i) {
        if (current[static_cast<size_t>(i)] >= 0) continue;
        edits.push_back({RowEdit::Kind::Remove, i, -1, -1});
        current.erase(current.begin() + i);
    }

    const std::vector<bool> stableRow = longestIncreasing(current);
    std::vector<char> present(static_cast<size_t>(std::max(newSize, 0)), 0);  // 0 new, 1 moves, 2 stays
    int stableCount = 0;
    for (size_t i = 0; i < current.size(); ++i) {
        present[static_cast<size_t>(current[i])] = stableRow[i] ? 2 : 1;
        stableCount += stableRow[i] ? 1 : 0;
    }
    const auto kept = static_cast<int>(current.size());
    const long long steps = static_cast<long long>(edits.size()) + (newSize - kept) + (kept - stableCount);
    if (steps > limit) return std::nullopt;

    // Each target in turn goes right after its predecessor, which is already in place; the stable
    // rows are in order among themselves, so the whole list ends in order.
    for (int t = 0; t < newSize; ++t) {
        const char state = present[static_cast<size_t>(t)];
        if (state == 2) continue;
        int dest = t == 0 ? 0 : positionOf(current, t - 1) + 1;
        if (state == 1) {
            const int from = positionOf(current, t);
            if (from < dest) --dest;
            if (from == dest) continue;
            current.erase(current.begin() + from);
            current.insert(current.begin() + dest, t);
            edits.push_back({RowEdit::Kind::Move, from, dest, -1});
        } else {
            current.insert(current.begin() + dest, t);
            edits.push_back({RowEdit::Kind::Insert, -1, dest, t});
        }
    }
    return edits;
}

}  // namespace morvelle
