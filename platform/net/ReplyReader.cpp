/*
 * Each typed read goes through Find, which turns absent, null and non-object cases into one null
 * pointer, and through Bad, which records a mismatch in problem_. A caller makes all its reads,
 * merges nested readers back, and only then checks Good(), since a failed read still returns a
 * usable value.
 */
#include "platform/net/ReplyReader.h"

#include <limits>

namespace turfswap {

using Json = nlohmann::json;

// message_ is a reference, so the JSON must outlive the reader; don't pass a temporary.
ReplyReader::ReplyReader(const Json& message, std::string what) : message_(message), what_(std::move(what)) {
    if (!message_.is_object()) problem_ = what_ + ": not an object";
}

const Json* ReplyReader::Find(const char* key) {
    if (!message_.is_object()) return nullptr;
    auto it = message_.find(key);
    return it == message_.end() || it->is_null() ? nullptr : &*it;
}

void ReplyReader::Bad(const char* key, const char* need) {
    // Later problems are ignored, so the log names the first one met.
    if (problem_.empty()) problem_ = what_ + ": member \"" + key + "\" " + need;
}

std::string ReplyReader::Text(const char* key, std::string fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_string()) {
        Bad(key, "is not a text");
        return fallback;
    }
    return v->get<std::string>();
}

std::int64_t ReplyReader::Int(const char* key, std::int64_t fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    // Checked before the signed read, which would wrap: 9223372036854775808 would come out
    // negative.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
        Bad(key, "is too large");
        return fallback;
    }
    if (!v->is_number_integer()) {
        Bad(key, "is not a whole number");
        return fallback;
    }
    return v->get<std::int64_t>();
}

int ReplyReader::SmallInt(const char* key, int fallback) {
    // If Int already failed, it returned the fallback, which fits an int, so the range check adds
    // no second problem.
    std::int64_t n = Int(key, fallback);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        Bad(key, "is out of range");
        return fallback;
    }
    return static_cast<int>(n);
}

bool ReplyReader::Bool(const char* key, bool fallback) {
    const Json* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Bad(key, "is not true or false");
        return fallback;
    }
    return v->get<bool>();
}

// The other reads accept an absent member silently; this is what makes absence an error.
void ReplyReader::Require(const char* key) {
    if (!Find(key)) Bad(key, "is missing");
}

Json ReplyReader::Object(const char* key) {
    const Json* v = Find(key);
    if (!v) return Json::object();
    if (!v->is_object()) {
        Bad(key, "is not an object");
        return Json::object();
    }
    return *v;
}

Json ReplyReader::List(const char* key) {
    const Json* v = Find(key);
    if (!v) return Json::array();
    if (!v->is_array()) {
        Bad(key, "is not a list");
        return Json::array();
    }
    return *v;
}

std::vector<std::uint8_t> ReplyReader::Bytes(const char* key) {
    std::vector<std::uint8_t> out;
    for (const auto& b : List(key)) {
        // One bad element discards the whole list, so no caller gets a shortened one. An unsigned
        // value above INT64_MAX turns negative here and is refused too.
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255) {
            Bad(key, "holds something other than bytes");
            return {};
        }
        out.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    return out;
}

// The new reader starts with its own problem_, so its failures reach this one only through Merge.
ReplyReader ReplyReader::Inner(const Json& member, const char* key) {
    return ReplyReader(member, what_ + "." + key);
}

void ReplyReader::Merge(const ReplyReader& inner) {
    if (problem_.empty()) problem_ = inner.problem_;
}

}  // namespace turfswap
