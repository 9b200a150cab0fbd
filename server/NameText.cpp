/*
 * Decides whether a name or an avatar address is acceptable and derives the key under which names
 * are compared. Check works in stages that each rely on the one before: well-formed bytes, NFC
 * text, length, single characters, ends, and last the text and key. The first stage that fails
 * sets the refusal and returns. IsAvatar is separate and works on plain bytes.
 */
#include "server/NameText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace turfswap::server {

namespace {
constexpr std::size_t kMaxAvatarDigits = 3;
constexpr const char* kHttps = "https://";

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the sequence it reads and sets c negative when that sequence is
        // ill-formed, so the loop needs no step of its own.
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// Why a character may not stand in a name, or nullptr.
const char* Refused(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
            return "control characters";
        case U_FORMAT_CHAR:
            return "zero-width and direction characters";
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
        case U_UNASSIGNED:
            return "private-use or unassigned characters";
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return "line breaks";
        default:
            break;
    }
    // Catches fillers whose general category looks ordinary, such as the Hangul filler U+3164,
    // which counts as a letter. Variation selectors pass because emoji use them.
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
        !u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR))
        return "invisible characters";
    return nullptr;
}
}  // namespace

NameText::Checked NameText::Check(const std::string& name, std::size_t minChars, std::size_t maxChars) {
    Checked out;
    auto range = std::to_string(minChars) + " to " + std::to_string(maxChars) + " characters";
    if (!IsUtf8(name)) {
        out.refusal = "a name is UTF-8 text";
        return out;
    }
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(error);
    if (U_FAILURE(error)) {
        out.refusal = "names cannot be checked on this server";
        return out;
    }
    icu::UnicodeString text = nfc->normalize(icu::UnicodeString::fromUTF8(name), error);
    if (U_FAILURE(error)) {
        out.refusal = "a name is UTF-8 text";
        return out;
    }
    // Counted after NFC and in code points, so "e" with a combining acute is 1 character, and an
    // emoji outside the BMP is 1 although it takes two UTF-16 units.
    auto chars = static_cast<std::size_t>(text.countChar32());
    if (chars < minChars || chars > maxChars) {
        out.refusal = "a name has " + range;
        return out;
    }
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        if (const char* why = Refused(c)) {
            out.refusal = std::string("a name may not hold ") + why;
            return out;
        }
        // Steps over both units of a surrogate pair, so its second half is not read as a
        // character.
        i += U16_LENGTH(c);
    }
    // With minChars 0 an empty name gets this far and has no ends to look at. char32At returns the
    // whole code point even when the offset is its second unit, so length() - 1 works.
    if (chars > 0 &&
        (u_isUWhiteSpace(text.char32At(0)) || u_isUWhiteSpace(text.char32At(text.length() - 1)))) {
        out.refusal = "a name may not begin or end with a space";
        return out;
    }
    text.toUTF8String(out.text);
    fold->normalize(text, error).toUTF8String(out.key);
    if (U_FAILURE(error)) out.refusal = "a name is UTF-8 text";
    return out;
}

bool NameText::IsAvatar(const std::string& address) {
    if (address.empty()) return true;
    // Three characters or fewer can only be a code: "12" passes and "1a" fails, while "1234" goes
    // on to the scheme test and fails there.
    if (address.size() <= kMaxAvatarDigits)
        return std::all_of(address.begin(), address.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string scheme = address.substr(0, std::char_traits<char>::length(kHttps));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (scheme != kHttps || address.size() == scheme.size()) return false;
    // The characters of an address (RFC 3986), nothing that could break out of one.
    static const std::string kAllowed =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#[]@!$&'()*+,;=%";
    return address.find_first_not_of(kAllowed) == std::string::npos;
}

}  // namespace turfswap::server
