/*
 * Reads typed members out of a JSON object and writes JSON text back. The readers share one
 * pattern: an absent or null member takes the default or is refused as missing, and a wrong type
 * or range throws an error naming the field.
 */
#include "JsonFields.h"

namespace turfswap::server {

namespace {
std::string Quoted(const char* field) {
    return std::string("field \"") + field + "\"";
}
}  // namespace

std::string JsonFields::Dump(const nlohmann::json& value) {
    // Compact output on one line, with non-ASCII characters kept as UTF-8 rather than escaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonFields::Printable(const std::string& text) {
    // Unsigned, because bytes of UTF-8 characters could otherwise be negative and count as control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string JsonFields::Text(const nlohmann::json& obj, const char* field, std::size_t minLen,
                             std::size_t maxLen, bool required) {
    auto it = obj.find(field);
    if (it == obj.end() || it->is_null()) {
        if (required) throw FieldError("missing " + Quoted(field));
        // An optional field left out skips the length check, even when minLen is above 0.
        return "";
    }
    if (!it->is_string()) throw FieldError(Quoted(field) + " must be text");
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() < minLen || s.size() > maxLen || !Printable(s))
        throw FieldError(Quoted(field) + " must be " + std::to_string(minLen) + " to " +
                         std::to_string(maxLen) + " printable characters");
    return s;
}

std::int64_t JsonFields::Int(const nlohmann::json& obj, const char* field, std::int64_t lo, std::int64_t hi,
                             std::int64_t fallback) {
    auto it = obj.find(field);
    // The fallback is not range-checked, so a caller can pass -1 with lo 0 to recognise an absent
    // field.
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) throw FieldError(Quoted(field) + " must be a whole number");
    auto v = it->get<std::int64_t>();
    if (v < lo || v > hi)
        throw FieldError(Quoted(field) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

bool JsonFields::Bool(const nlohmann::json& obj, const char* field, bool fallback) {
    auto it = obj.find(field);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw FieldError(Quoted(field) + " must be true or false");
    return it->get<bool>();
}

}  // namespace turfswap::server
