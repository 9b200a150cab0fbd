#pragma once

#include <cstddef>
#include <string>

namespace turfswap::server {

// Names players give themselves, read as Unicode text: the backend's
// display names and the name a client signs in to the room service with.
// A name is counted in characters (code points of its NFC form); two names
// that read alike (in any case, or in full-width or other compatibility
// forms) share one key; characters that hide or reorder text are refused.
struct NameText {
    // A name after its check: the text to keep (NFC), its key and, when the
    // name is refused, the reason ("" when it is accepted).
    struct Checked {
        std::string text;
        std::string key;
        std::string refusal;
    };

    // Checks a UTF-8 name of minChars..maxChars characters. Refused: text
    // that is not UTF-8; control, format (zero-width, direction marks and
    // overrides), private-use, unassigned and line or paragraph separator
    // characters; other invisible fillers (default-ignorable code points,
    // variation selectors excepted); white space at either end.
    static Checked Check(const std::string& name, std::size_t minChars, std::size_t maxChars);

    // True for the avatar addresses a player may set: none (""), one of the
    // game's own avatar codes (the decimal index of a character, 1 to 3
    // digits) or an https: address made only of the characters of addresses.
    static bool IsAvatar(const std::string& address);
};

}  // namespace turfswap::server
