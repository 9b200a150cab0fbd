// Strict reading of the game's JSON data files: every object's keys are
// checked against the keys its reader knows, and every value against the type
// it must have, so a typo fails with the file and the entry instead of being
// ignored.
#pragma once

#include "platform/engine/DataError.h"
#include "platform/engine/Math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace turfswap {

class JsonReader {
public:
    JsonReader(std::string file, std::string entry, const nlohmann::json& value)
        : file_(std::move(file)), entry_(std::move(entry)), value_(value) {}

    // Parses a file; a syntax error names the line and column.
    static nlohmann::json ParseFile(const std::filesystem::path& file);

    // Fails unless the value is an object whose keys are all among `known`.
    void ExpectKeys(std::initializer_list<const char*> known) const;
    bool Has(const char* key) const { return value_.is_object() && value_.contains(key); }
    // A reader for a member or an element, with the entry path extended.
    JsonReader At(const char* key) const;
    JsonReader At(size_t index) const;
    const nlohmann::json& Value() const { return value_; }

    // Typed values of a member, or the fallback when the member is absent.
    std::string String(const char* key, const std::string& fallback = "") const;
    float Number(const char* key, float fallback) const;
    int Int(const char* key, int fallback) const;
    bool Bool(const char* key, bool fallback) const;
    Vec2 Vector(const char* key, Vec2 fallback) const;
    Color ColorAt(const char* key, Color fallback) const;
    // Converts this value itself.
    Vec2 AsVector() const;
    Color AsColor() const;
    float AsNumber() const;

    // Throws a DataError for this entry.
    [[noreturn]] void Fail(const std::string& message) const;
    const std::string& File() const { return file_; }
    const std::string& Entry() const { return entry_; }

private:
    std::string file_, entry_;
    const nlohmann::json& value_;
};

}  // namespace turfswap
