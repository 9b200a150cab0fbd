#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace turfswap {

// What a member of a wire message may hold: its name and its range, written
// once in RoomWire or BackendWire. The server checks incoming members
// against these (JsonFields) and the clients write the same names, so a
// rule of the protocol has one home.

// A text member of minLen..maxLen bytes without control characters.
struct TextField {
    const char* name;
    std::size_t minLen;
    std::size_t maxLen;
    bool required = true;  // false: absent reads as ""
};

// A whole-number member in lo..hi; `fallback` when absent. Where the upper
// bound is a server setting, the spec says kSettingLimit and the reader is
// given the setting's value.
struct IntField {
    static constexpr std::int64_t kSettingLimit = std::numeric_limits<std::int64_t>::max();
    const char* name;
    std::int64_t lo;
    std::int64_t hi;
    std::int64_t fallback;

    // The same member with the upper bound a setting gives it.
    constexpr IntField UpTo(std::int64_t limit) const { return {name, lo, limit, fallback}; }
};

// A true/false member.
struct BoolField {
    const char* name;
    bool fallback;

    // The same member defaulting to another value (a current state).
    constexpr BoolField Or(bool value) const { return {name, value}; }
};

// An object of custom properties: at most maxEntries entries, keys of
// 1..maxKey printable bytes, values whole numbers, true/false or texts of
// up to maxText bytes. Absent reads as an empty object.
struct PropsField {
    const char* name;
    std::size_t maxEntries;
    std::size_t maxKey;
    std::size_t maxText;
};

// A list of minCount..maxCount bytes, each a whole number 0..255.
struct BytesField {
    const char* name;
    std::size_t minCount;
    std::size_t maxCount;
};

// A list of at most maxCount texts of 1..maxLen bytes (property names).
struct NamesField {
    const char* name;
    std::size_t maxCount;
    std::size_t maxLen;
};

}  // namespace turfswap
