/*
 * Turns the tutorial's JSON text into boards and text keys, checking the values on the way. Read
 * makes one Where and hands it down through Cells and Keys to Number and Key, which append a
 * message and return a fallback value instead of stopping, so one pass can collect many problems.
 * Only text that does not parse, or whose root is not an object, ends the pass early. The result
 * may therefore be partly filled, and the problems list alone tells whether it is.
 */
#include "view/TutorialData.h"

#include <nlohmann/json.hpp>

#include <set>

namespace turfswap {

namespace {

using nlohmann::json;

// Where a problem is: the file and an entry within it.
struct Where {
    const std::string& file;
    std::vector<std::string>& problems;
    void Report(const std::string& entry, const std::string& message) const {
        problems.push_back(file + ": " + entry + ": " + message);
    }
};

// A whole number in [lo, hi] at entry; lo (and a problem) when it is not one.
int32_t Number(const json& value, const std::string& entry, int32_t lo, int32_t hi, const Where& where) {
    // Tests the JSON type, not the value: 3.0 is stored as a floating-point number and is refused,
    // while 3 passes.
    if (!value.is_number_integer()) {
        where.Report(entry, "must be a whole number, not " + value.dump());
        return lo;
    }
    const int64_t n = value.get<int64_t>();
    if (n < lo || n > hi) {
        where.Report(entry, "must be " + std::to_string(lo) + ".." + std::to_string(hi) + ", not " +
                                std::to_string(n));
        return lo;
    }
    return static_cast<int32_t>(n);
}

// A 5 x 3 table of numbers in [lo, hi], as columns of rows from the bottom.
TutorialBoard::Cells Cells(const json& board, const std::string& entry, const char* key, int32_t lo,
                           int32_t hi, const Where& where) {
    // Starts all zero, and cells that are never read stay so. For blocks, 0 lies outside the valid
    // 1..5.
    TutorialBoard::Cells cells{};
    const std::string at = entry + "." + key;
    if (!board.contains(key)) {
        where.Report(at, "missing");
        return cells;
    }
    const json& columns = board[key];
    if (!columns.is_array() || columns.size() != TutorialBoard::kWidth) {
        where.Report(at, "must be a list of " + std::to_string(TutorialBoard::kWidth) + " columns");
        return cells;
    }
    for (size_t x = 0; x < cells.size(); ++x) {
        const std::string column = at + "[" + std::to_string(x) + "]";
        if (!columns[x].is_array() || columns[x].size() != TutorialBoard::kHeight) {
            where.Report(column, "must be a list of " + std::to_string(TutorialBoard::kHeight) +
                                     " cells, the bottom row first");
            // Skips only this column, so the problems of the later columns are still reported.
            continue;
        }
        for (size_t y = 0; y < cells[x].size(); ++y)
            cells[x][y] = Number(columns[x][y], column + "[" + std::to_string(y) + "]", lo, hi, where);
    }
    return cells;
}

// A text key at entry; empty (and a problem) when it is missing, not a text or empty.
std::string Key(const json& value, const std::string& entry, const Where& where) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        where.Report(entry, "must be a text key, not " + value.dump());
        return {};
    }
    return value.get<std::string>();
}

// A missing, wrongly typed or empty list gives one problem and no keys. A bad element gives its
// own problem and still adds an empty string, so the later keys keep their positions. The contains
// test must come first, because root is const here and indexing a const object by an absent key is
// not allowed.
std::vector<std::string> Keys(const json& root, const char* key, const Where& where) {
    std::vector<std::string> keys;
    if (!root.contains(key) || !root[key].is_array() || root[key].empty()) {
        where.Report(key, "must be a list of text keys");
        return keys;
    }
    for (size_t i = 0; i < root[key].size(); ++i)
        keys.push_back(Key(root[key][i], std::string(key) + "[" + std::to_string(i) + "]", where));
    return keys;
}

}  // namespace

// Gives the instruction lines, then the tips, then the two hints. The empty strings that Key
// leaves for bad entries are skipped, and a key used twice appears twice.
std::vector<std::string> TutorialData::TextKeys() const {
    std::vector<std::string> keys;
    for (const auto* list : {&lines, &tips})
        for (const std::string& key : *list)
            if (!key.empty()) keys.push_back(key);
    for (const std::string* key : {&greysHint, &targetHint})
        if (!key->empty()) keys.push_back(*key);
    return keys;
}

TutorialData TutorialData::Read(std::string_view text, const std::string& file,
                                std::vector<std::string>& problems) {
    const Where where{file, problems};
    TutorialData data;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        where.Report("file", std::string("is not JSON: ") + e.what());
        return data;
    }
    // Must precede the reads below: root.value() throws on anything but an object, and that would
    // escape the catch above, which takes parse errors only.
    if (!root.is_object()) {
        where.Report("file", "must hold one object");
        return data;
    }
    static const std::set<std::string> known{"boards", "lines", "greysHint", "targetHint", "tips"};
    // An unknown key does not stop the reading, so a misspelt one shows up twice: "tip" in place
    // of "tips" is reported as unknown, and then "tips" as not being a list.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!known.count(it.key())) where.Report(it.key(), "unknown key");

    // With the wrong number of boards none is read and data.boards stays empty, but the text keys
    // further down are still checked.
    if (!root.contains("boards") || !root["boards"].is_array() || root["boards"].size() != kBoards) {
        where.Report("boards", "must be a list of " + std::to_string(kBoards) + " boards");
    } else {
        for (size_t b = 0; b < kBoards; ++b) {
            const json& board = root["boards"][b];
            const std::string entry = "boards[" + std::to_string(b) + "]";
            // Added before the checks, so a refused board still takes its place and b stays its
            // index in data.boards.
            TutorialBoard& out = data.boards.emplace_back();
            if (!board.is_object()) {
                where.Report(entry, "must be an object with blocks, tiles and spawns");
                continue;
            }
            for (auto it = board.begin(); it != board.end(); ++it)
                if (it.key() != "blocks" && it.key() != "tiles" && it.key() != "spawns")
                    where.Report(entry + "." + it.key(), "unknown key");
            out.blocks = Cells(board, entry, "blocks", 1, kColors, where);
            out.tiles = Cells(board, entry, "tiles", 0, 2, where);
            // Blocks and tiles are already read here, so a bad spawn list leaves only this board's
            // spawns empty.
            if (!board.contains("spawns") || !board["spawns"].is_array() ||
                board["spawns"].size() != kSpawns) {
                where.Report(entry + ".spawns", "must be a list of " + std::to_string(kSpawns) + " colours");
                continue;
            }
            for (size_t i = 0; i < kSpawns; ++i)
                out.spawns.push_back(Number(board["spawns"][i], entry + ".spawns[" + std::to_string(i) + "]",
                                            1, kColors, where));
        }
    }
    data.lines = Keys(root, "lines", where);
    data.tips = Keys(root, "tips", where);
    // A missing hint becomes a JSON null, which Key refuses like any other value that is not text:
    // "greysHint: must be a text key, not null".
    data.greysHint = Key(root.value("greysHint", json()), "greysHint", where);
    data.targetHint = Key(root.value("targetHint", json()), "targetHint", where);
    return data;
}

}  // namespace turfswap
