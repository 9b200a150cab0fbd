// A dictionary that can be stored: before storing, its entries are copied
// into two parallel lists of keys and values, which a store can write; after
// loading, the dictionary is built again from the two lists. A pair loaded
// with no key is kept aside in `nulls` rather than added. It also reads and
// writes itself as XML, one "item" element per entry holding a "key" and a
// "value" element. Keys and values are texts, whole numbers or numbers with a
// fraction.
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace turfswap {

// Loading a dictionary failed; the lists it was loaded from are left as they were.
class DictionaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace dictionary_text {

// A value as the text an XML element holds, and back.
template <class T>
std::string Write(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else {
        static_assert(std::is_arithmetic_v<T>, "keys and values are texts or numbers");
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, ec == std::errc() ? end : buffer);
    }
}

template <class T>
T Read(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text == "true") return true;
        if (text == "false") return false;
        throw DictionaryError("\"" + std::string(text) + "\" is neither true nor false");
    } else {
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size())
            throw DictionaryError("\"" + std::string(text) + "\" is not a number of this dictionary");
        return value;
    }
}

// The text with the five XML entities written out, and back.
inline std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

inline std::string Unescape(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        bool known = false;
        for (const auto& [entity, c] : kEntities)
            if (text.substr(i, entity.size()) == entity) {
                out += c;
                i += entity.size();
                known = true;
                break;
            }
        if (!known) throw DictionaryError("an unknown entity at \"" + std::string(text.substr(i, 8)) + "\"");
    }
    return out;
}

// A reader of the few XML shapes a dictionary writes: elements with text, no attributes
// beyond the outer element's, no comments.
class Cursor {
public:
    explicit Cursor(std::string_view xml) : xml_(xml) {}

    void SkipSpace() {
        while (pos_ < xml_.size() &&
               (xml_[pos_] == ' ' || xml_[pos_] == '\n' || xml_[pos_] == '\r' || xml_[pos_] == '\t'))
            ++pos_;
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ >= xml_.size();
    }
    // An opening tag (`expected` names it for the fault); its name, and whether it closed
    // itself ("<a/>").
    std::pair<std::string, bool> Open(const std::string& expected = "an element") {
        SkipSpace();
        if (xml_.substr(pos_, 2) == "<?") {  // a declaration before the element
            const size_t end = xml_.find("?>", pos_);
            if (end == std::string_view::npos) Fail("an unclosed declaration");
            pos_ = end + 2;
            SkipSpace();
        }
        if (pos_ >= xml_.size() || xml_[pos_] != '<' || xml_.substr(pos_, 2) == "</")
            Fail(expected + " expected");
        const size_t end = xml_.find('>', pos_);
        if (end == std::string_view::npos) Fail("an unclosed tag");
        std::string_view tag = xml_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        const bool empty = !tag.empty() && tag.back() == '/';
        if (empty) tag.remove_suffix(1);
        const size_t space = tag.find_first_of(" \t\r\n");
        return {std::string(tag.substr(0, space)), empty};
    }
    // Whether a closing tag comes next.
    bool Closing() {
        SkipSpace();
        return xml_.substr(pos_, 2) == "</";
    }
    void Close(const std::string& name) {
        SkipSpace();
        const std::string tag = "</" + name + ">";
        if (xml_.substr(pos_, tag.size()) != tag) Fail("\"" + tag + "\" expected");
        pos_ += tag.size();
    }
    // The text of an element up to its closing tag.
    std::string Text(const std::string& name) {
        const size_t end = xml_.find('<', pos_);
        if (end == std::string_view::npos) Fail("\"</" + name + ">\" expected");
        const std::string text = Unescape(xml_.substr(pos_, end - pos_));
        pos_ = end;
        Close(name);
        return text;
    }
    // An element of this name holding text.
    std::string Element(const std::string& name) {
        const auto [tag, empty] = Open("\"<" + name + ">\"");
        if (tag != name) Fail("\"<" + name + ">\" expected, \"<" + tag + ">\" found");
        return empty ? std::string() : Text(name);
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw DictionaryError("XML at character " + std::to_string(pos_) + ": " + what);
    }

private:
    std::string_view xml_;
    size_t pos_ = 0;
};

}  // namespace dictionary_text

template <class K, class V>
class SerializableDictionary {
public:
    // The entries, in key order.
    std::map<K, V> entries;
    // The lists a store writes and reads; `keys` holds no key for a pair stored without one.
    std::vector<std::optional<K>> keys;
    std::vector<V> values;
    // The values of the pairs loaded without a key.
    std::vector<V> nulls;

    // Copies every entry into `keys` and `values`, in the dictionary's order.
    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [key, value] : entries) {
            keys.emplace_back(key);
            values.push_back(value);
        }
    }

    // Builds the dictionary again from `keys` and `values`. Throws DictionaryError when the two
    // lists differ in length or a key comes twice; the lists are left as they were.
    void OnAfterDeserialize() {
        entries.clear();
        nulls.clear();
        if (keys.size() != values.size())
            throw DictionaryError(
                "there are " + std::to_string(keys.size()) + " keys and " + std::to_string(values.size()) +
                " values after deserialization. Make sure that both key and value types are "
                "serializable.");
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i]) {
                nulls.push_back(values[i]);
                continue;
            }
            if (!entries.emplace(*keys[i], values[i]).second) {
                entries.clear();
                nulls.clear();
                throw DictionaryError("the key \"" + dictionary_text::Write(*keys[i]) +
                                      "\" comes twice after deserialization");
            }
        }
    }

    // The dictionary as the XML element `name`: one "item" per entry, each a "key" and a "value".
    std::string WriteXml(const std::string& name) const {
        std::string out = "<" + name + ">";
        for (const auto& [key, value] : entries)
            out += "<item><key>" + dictionary_text::Escape(dictionary_text::Write(key)) + "</key><value>" +
                   dictionary_text::Escape(dictionary_text::Write(value)) + "</value></item>";
        return out + "</" + name + ">";
    }

    // Reads the dictionary from an XML element: an empty one gives an empty dictionary,
    // otherwise its "item" elements are read until it closes. Throws DictionaryError naming
    // the place of the first fault; the dictionary is left as it was.
    void ReadXml(std::string_view xml) {
        dictionary_text::Cursor cursor(xml);
        const auto [name, empty] = cursor.Open();
        std::map<K, V> read;
        if (!empty) {
            while (!cursor.Closing()) {
                if (cursor.AtEnd()) cursor.Fail("\"</" + name + ">\" expected");
                const auto [item, itemEmpty] = cursor.Open("an \"item\"");
                if (item != "item" || itemEmpty) cursor.Fail("an \"item\" with a key and a value expected");
                K key = dictionary_text::Read<K>(cursor.Element("key"));
                V value = dictionary_text::Read<V>(cursor.Element("value"));
                cursor.Close("item");
                const std::string text = dictionary_text::Write(key);
                if (!read.emplace(std::move(key), std::move(value)).second)
                    cursor.Fail("the key \"" + text + "\" comes twice");
            }
            cursor.Close(name);
        }
        if (!cursor.AtEnd()) cursor.Fail("nothing expected after \"" + name + "\"");
        entries = std::move(read);
    }
};

}  // namespace turfswap
