#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace turfswap::server {

// Thrown when a field of a request is missing or out of range; the text
// names the field and what it must be.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed, range-checked reads of the members of an incoming JSON object.
// The backend and the room service read every request field through these.
struct JsonFields {
    // A text field of minLen..maxLen bytes without control characters;
    // "" when absent and not required.
    static std::string Text(const nlohmann::json& obj, const char* field, std::size_t minLen,
                            std::size_t maxLen, bool required = true);
    // A whole-number field in lo..hi; `fallback` when absent.
    static std::int64_t Int(const nlohmann::json& obj, const char* field, std::int64_t lo, std::int64_t hi,
                            std::int64_t fallback);
    // A boolean field; `fallback` when absent.
    static bool Bool(const nlohmann::json& obj, const char* field, bool fallback);
    // The JSON text of a value; bytes that are not UTF-8 (a client may send
    // them) are written as U+FFFD instead of failing.
    static std::string Dump(const nlohmann::json& value);
    // True when the text has no control characters.
    static bool Printable(const std::string& text);
};

}  // namespace turfswap::server
