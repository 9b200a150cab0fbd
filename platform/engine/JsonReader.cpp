/*
 * Reads typed values out of parsed JSON while carrying the file name and the path to the current
 * value, so that an error can say exactly where it occurred. At steps down into a child and
 * extends the path. The getters taking a key return their fallback when the key is absent, but a
 * value of the wrong type throws instead of falling back.
 */
#include "platform/engine/JsonReader.h"

#include <fstream>
#include <sstream>

namespace turfswap {

nlohmann::json JsonReader::ParseFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw DataError(file.string(), "file", "cannot be read");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's byte position counts from 1 and can lie one past the end when the text
        // stops early, hence the limit.
        size_t upTo = std::min(static_cast<size_t>(e.byte), text.size());
        int line = 1, column = 1;
        for (size_t i = 0; i + 1 < upTo; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw DataError(file.string(), "line " + std::to_string(line) + " column " + std::to_string(column),
                        "not valid JSON");
    }
}

void JsonReader::Fail(const std::string& message) const {
    throw DataError(file_, entry_, message);
}

// Refuses keys outside the list, which catches misspellings that would otherwise silently yield a
// fallback; absent keys pass.
void JsonReader::ExpectKeys(std::initializer_list<const char*> known) const {
    if (!value_.is_object()) Fail("must be an object");
    for (auto& [key, v] : value_.items()) {
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) Fail("unknown key \"" + key + "\"");
    }
}

JsonReader JsonReader::At(const char* key) const {
    // From entry "a", key "b" gives the path "a.b". An absent key raises the JSON library's own
    // exception rather than a DataError, so the getters below test Has first.
    return {file_, entry_ + "." + key, value_.at(key)};
}

JsonReader JsonReader::At(size_t index) const {
    return {file_, entry_ + "[" + std::to_string(index) + "]", value_.at(index)};
}

std::string JsonReader::String(const char* key, const std::string& fallback) const {
    if (!Has(key)) return fallback;
    // Failing through the child puts the key itself in the reported path, not just the object
    // around it.
    if (!value_[key].is_string()) At(key).Fail("must be a text");
    return value_[key].get<std::string>();
}

float JsonReader::Number(const char* key, float fallback) const {
    return Has(key) ? At(key).AsNumber() : fallback;
}

float JsonReader::AsNumber() const {
    if (!value_.is_number()) Fail("must be a number");
    return value_.get<float>();
}

int JsonReader::Int(const char* key, int fallback) const {
    if (!Has(key)) return fallback;
    // A number written with a fraction, even 3.0, is stored as floating point and refused.
    if (!value_[key].is_number_integer()) At(key).Fail("must be a whole number");
    return value_[key].get<int>();
}

bool JsonReader::Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!value_[key].is_boolean()) At(key).Fail("must be true or false");
    return value_[key].get<bool>();
}

Vec2 JsonReader::Vector(const char* key, Vec2 fallback) const {
    return Has(key) ? At(key).AsVector() : fallback;
}

Vec2 JsonReader::AsVector() const {
    // A single number fills both axes: 2 gives (2, 2).
    if (value_.is_number()) return {value_.get<float>(), value_.get<float>()};
    if (!value_.is_array() || value_.size() != 2 || !value_[0].is_number() || !value_[1].is_number())
        Fail("must be [x, y]");
    return {value_[0].get<float>(), value_[1].get<float>()};
}

Color JsonReader::ColorAt(const char* key, Color fallback) const {
    return Has(key) ? At(key).AsColor() : fallback;
}

Color JsonReader::AsColor() const {
    if (!value_.is_string()) Fail("must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    auto c = Color::Parse(value_.get<std::string>());
    if (!c) Fail("\"" + value_.get<std::string>() + "\" is not a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Reached only with a parsed colour, since Fail throws.
    return *c;
}

}  // namespace turfswap
