#pragma once

#include "protocol/FieldSpec.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace turfswap {

// Thrown when a member of a message is missing or out of range; the text
// names the member and what it must be.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Typed, range-checked reads of the members of an incoming JSON object, by
// the specs of RoomWire and BackendWire. The server's room service and
// backend read every request member through these.
struct JsonFields {
    // A text member; "" when absent and not required.
    static std::string Text(const nlohmann::json& obj, const TextField& field);
    // A whole-number member; the spec's fallback when absent.
    static std::int64_t Int(const nlohmann::json& obj, const IntField& field);
    // A boolean member; the spec's fallback when absent.
    static bool Bool(const nlohmann::json& obj, const BoolField& field);
    // A property object; an empty object when absent.
    static nlohmann::json Props(const nlohmann::json& obj, const PropsField& field);
    // A list of bytes.
    static std::vector<std::uint8_t> Bytes(const nlohmann::json& obj, const BytesField& field);
    // A list of names; empty when absent.
    static std::vector<std::string> Names(const nlohmann::json& obj, const NamesField& field);
    // True when a text is within the spec's length and printable.
    static bool Fits(const TextField& field, const std::string& text);
    // The JSON text of a value; bytes that are not UTF-8 (a client may send
    // them) are written as U+FFFD instead of failing.
    static std::string Dump(const nlohmann::json& value);
    // True when the text has no control characters.
    static bool Printable(const std::string& text);
};

}  // namespace turfswap
