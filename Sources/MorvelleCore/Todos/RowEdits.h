#pragma once

#include <optional>
#include <vector>

namespace morvelle {

// One step that turns a list of rows into another, for a list model that follows the change.
struct RowEdit {
    enum class Kind { Remove, Insert, Move };
    Kind kind;
    int from = -1;    // Remove, Move: the row before the step
    int to = -1;      // Insert, Move: the row after the step
    int target = -1;  // Insert: index in the new list of the row to insert

    bool operator==(const RowEdit&) const = default;
};

// The steps that turn the current rows into the new list, fewest moves first: rows that keep their
// relative order stay put, the others move once. `current[i]` is the index in the new list of row i,
// or -1 for a row that goes (each index at most once); `newSize` is the new list's length. Absent
// when more than `limit` steps would be needed (the caller then resets instead).
std::optional<std::vector<RowEdit>> planRowEdits(std::vector<int> current, int newSize, int limit);

}  // namespace morvelle
