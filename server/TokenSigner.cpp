/*
 * Makes and checks signed text tokens with OpenSSL, and offers a plain hash and random hex beside
 * them. Issue joins purpose, player id and expiry with dots and appends the Mac of that body;
 * Verify recomputes the Mac before it reads any of the fields. No token is stored, so a token
 * stays valid until its expiry as long as the secret is the same.
 */
#include "server/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace turfswap::server {

namespace {
// Writes the high four bits of each byte first: 0xAF gives "af" with kLower.
std::string Hex(const unsigned char* data, std::size_t n, const char* digits) {
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}
// Verify compares MACs as text, so changing the case of these digits would make tokens already
// issued fail.
constexpr const char* kLower = "0123456789abcdef";
constexpr const char* kUpper = "0123456789ABCDEF";
}  // namespace

TokenSigner::TokenSigner(std::string secret) : secret_(std::move(secret)) {
    if (secret_.empty()) throw std::invalid_argument("token secret is empty");
}

std::string TokenSigner::Mac(const std::string& body) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(body.data()), body.size(), mac, &len);
    return Hex(mac, len, kLower);
}

std::string TokenSigner::Issue(const std::string& purpose, const std::string& playerId,
                               std::int64_t expiresAt) const {
    // The purpose must not contain a dot, since Verify ends it at the first one. A player id may,
    // because the expiry is cut off at the last.
    std::string body = purpose + "." + playerId + "." + std::to_string(expiresAt);
    return body + "." + Mac(body);
}

std::optional<std::string> TokenSigner::Verify(const std::string& purpose, const std::string& token,
                                               std::int64_t now) const {
    // The MAC is hex and holds no dot, so the last dot is where the body ends.
    auto macDot = token.rfind('.');
    if (macDot == std::string::npos) return std::nullopt;
    std::string body = token.substr(0, macDot);
    std::string mac = token.substr(macDot + 1);
    std::string expected = Mac(body);
    // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from
    // both sides. Its running time does not depend on where they differ.
    if (mac.size() != expected.size() || CRYPTO_memcmp(mac.data(), expected.data(), mac.size()) != 0)
        return std::nullopt;
    // The body is ours (the MAC matched): purpose.player.expiry
    auto first = body.find('.');
    auto last = body.rfind('.');
    // A body with a single dot, such as "p.50", has no player part.
    if (first == std::string::npos || first == last) return std::nullopt;
    if (body.substr(0, first) != purpose) return std::nullopt;
    std::int64_t expiry = 0;
    const char* b = body.data() + last + 1;
    const char* e = body.data() + body.size();
    // The whole rest must be a number that fits 64 bits; trailing characters make the token
    // invalid.
    if (auto [p, ec] = std::from_chars(b, e, expiry); ec != std::errc() || p != e) return std::nullopt;
    // A token whose expiry equals now is still accepted.
    if (expiry < now) return std::nullopt;
    // For "p.A1.50" the dots are at 1 and 4, so this takes 2 characters from position 2: "A1".
    return body.substr(first + 1, last - first - 1);
}

std::string TokenSigner::Sha256Hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr);
    return Hex(md, len, kLower);
}

std::string TokenSigner::RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    // Throws when the generator fails rather than return an id that is not random. Eight bytes
    // give 16 digits.
    if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no system randomness");
    return Hex(buf.data(), bytes, kUpper);
}

}  // namespace turfswap::server
