#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace turfswap::server {

// Signs and checks the short texts that prove who a client is: the backend's
// login session and the room-service token. A token names its purpose, the
// player id and its expiry, and carries an HMAC-SHA256 over them keyed with
// the server secret, so one kind can never stand in for the other.
class TokenSigner {
public:
    explicit TokenSigner(std::string secret);

    // A token for `playerId` valid until `expiresAt` (seconds since the epoch).
    std::string Issue(const std::string& purpose, const std::string& playerId, std::int64_t expiresAt) const;

    // The player id of a valid, unexpired token of this purpose; else nothing.
    std::optional<std::string> Verify(const std::string& purpose, const std::string& token,
                                      std::int64_t now) const;

    // Lower-case hex SHA-256 of a text (device ids are stored only this way).
    static std::string Sha256Hex(const std::string& text);

    // `bytes` random bytes from the system generator, as upper-case hex.
    static std::string RandomHex(std::size_t bytes);

private:
    std::string Mac(const std::string& body) const;
    std::string secret_;
};

}  // namespace turfswap::server
