/*
 * Reads members out of a parsed JSON object and checks them against a field spec, throwing
 * FieldError with the member's name when a value does not fit. Text, Int, Bool, Props and Names
 * look the member up through Find, so absent and null come out alike; Bytes does its own lookup
 * and refuses both. Values are not converted from another type, so 3.0 or "3" is no whole number.
 */
#include "protocol/JsonFields.h"

namespace turfswap {

namespace {
using Json = nlohmann::json;

std::string Quoted(const char* field) {
    return std::string("field \"") + field + "\"";
}

// The member, or nullptr when it is absent or null.
const Json* Find(const Json& obj, const char* field) {
    // On a value that is not an object find gives end(), so a list reads as having no members. The
    // returned pointer leads into obj and is valid only as long as obj is.
    auto it = obj.find(field);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}
}  // namespace

std::string JsonFields::Dump(const Json& value) {
    // The default error handler would throw on bytes that are not UTF-8.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool JsonFields::Printable(const std::string& text) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, fall
    // below 0x20 and get non-ASCII UTF-8 text refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool JsonFields::Fits(const TextField& field, const std::string& text) {
    return text.size() >= field.minLen && text.size() <= field.maxLen && Printable(text);
}

std::string JsonFields::Text(const Json& obj, const TextField& field) {
    const Json* v = Find(obj, field.name);
    if (!v) {
        if (field.required) throw FieldError("missing " + Quoted(field.name));
        return "";
    }
    if (!v->is_string()) throw FieldError(Quoted(field.name) + " must be text");
    const auto& s = v->get_ref<const std::string&>();
    if (!Fits(field, s))
        throw FieldError(Quoted(field.name) + " must be " + std::to_string(field.minLen) + " to " +
                         std::to_string(field.maxLen) + " printable characters");
    return s;
}

std::int64_t JsonFields::Int(const Json& obj, const IntField& field) {
    const Json* v = Find(obj, field.name);
    // The fallback skips the range check: RoomWire::kActor starts at 1 but falls back to 0, so an
    // absent actor reads as 0 while a sent 0 is refused.
    if (!v) return field.fallback;
    if (!v->is_number_integer()) throw FieldError(Quoted(field.name) + " must be a whole number");
    // A number above the int64 range turns negative here, so a spec whose lo is 0 or more still
    // refuses it.
    auto n = v->get<std::int64_t>();
    if (n < field.lo || n > field.hi)
        throw FieldError(Quoted(field.name) + " must be from " + std::to_string(field.lo) + " to " +
                         std::to_string(field.hi));
    return n;
}

bool JsonFields::Bool(const Json& obj, const BoolField& field) {
    const Json* v = Find(obj, field.name);
    if (!v) return field.fallback;
    if (!v->is_boolean()) throw FieldError(Quoted(field.name) + " must be true or false");
    return v->get<bool>();
}

Json JsonFields::Props(const Json& obj, const PropsField& field) {
    const Json* props = Find(obj, field.name);
    if (!props) return Json::object();
    std::string f = Quoted(field.name);
    if (!props->is_object()) throw FieldError(f + " must be an object");
    if (props->size() > field.maxEntries)
        throw FieldError(f + " holds more than " + std::to_string(field.maxEntries) + " entries");
    for (const auto& [key, value] : props->items()) {
        if (key.empty() || key.size() > field.maxKey || !Printable(key))
            throw FieldError(f + ": keys have 1 to " + std::to_string(field.maxKey) +
                             " printable characters");
        // Fractions, null, lists and nested objects fail here, which keeps properties one level
        // deep.
        bool ok = value.is_number_integer() || value.is_boolean() ||
                  (value.is_string() && value.get_ref<const std::string&>().size() <= field.maxText);
        if (!ok) throw FieldError(f + ": \"" + key + "\" must be a whole number, true/false or a short text");
    }
    return *props;
}

std::vector<std::uint8_t> JsonFields::Bytes(const Json& obj, const BytesField& field) {
    auto it = obj.find(field.name);
    if (it == obj.end() || !it->is_array() || it->size() < field.minCount || it->size() > field.maxCount)
        throw FieldError(Quoted(field.name) + " must list " + std::to_string(field.minCount) + " to " +
                         std::to_string(field.maxCount) + " bytes");
    std::vector<std::uint8_t> bytes;
    for (const auto& b : *it) {
        // Compared as 64 bits before narrowing, so 256 is refused rather than cut down to 0.
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
            throw FieldError(Quoted(field.name) + " must list bytes 0 to 255");
        bytes.push_back(static_cast<std::uint8_t>(b.get<int>()));
    }
    return bytes;
}

std::vector<std::string> JsonFields::Names(const Json& obj, const NamesField& field) {
    std::vector<std::string> names;
    const Json* list = Find(obj, field.name);
    if (!list) return names;
    if (!list->is_array() || list->size() > field.maxCount)
        throw FieldError(Quoted(field.name) + " must be a short list");
    for (const auto& k : *list) {
        if (!k.is_string() || k.get_ref<const std::string&>().empty() ||
            k.get_ref<const std::string&>().size() > field.maxLen)
            throw FieldError(Quoted(field.name) + " must list property names");
        // Order and repeats stay as sent.
        names.push_back(k.get<std::string>());
    }
    return names;
}

}  // namespace turfswap
