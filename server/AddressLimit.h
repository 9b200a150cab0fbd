#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace turfswap::server {

// Counts the connections open from each client address and refuses one
// more past the limit, so that one address cannot hold every descriptor
// of the server. A connection keeps its place with a Hold, which gives it
// back when the connection ends. Used from the network thread only.
class AddressLimit {
    using Counts = std::unordered_map<std::string, std::size_t>;

public:
    // A place taken by one connection; given back on destruction.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : counts_(other.counts_), entry_(other.entry_) {
            other.counts_ = nullptr;
        }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(); }

        // The address's key ("" for an empty hold).
        const std::string& Key() const;

    private:
        friend class AddressLimit;
        Hold(Counts* counts, Counts::value_type* entry) : counts_(counts), entry_(entry) {}
        void Release();
        Counts* counts_ = nullptr;
        Counts::value_type* entry_ = nullptr;  // elements keep their place when the map grows
    };

    explicit AddressLimit(std::size_t perAddress) : perAddress_(perAddress) {}

    // The key one client is counted under: an IPv4 address as written (also
    // when it comes IPv4-mapped), an IPv6 address by its /64 network, which
    // one household or device is usually given whole. Unparsable text is
    // its own key.
    static std::string Key(const std::string& address);

    // A place for one more connection from the key, or an empty hold (false
    // when tested) when the key has `perAddress` connections already.
    bool Take(const std::string& key, Hold& out);
    // Connections open from the key.
    std::size_t Count(const std::string& key) const;
    // Keys with at least one connection.
    std::size_t Addresses() const { return counts_.size(); }

private:
    std::size_t perAddress_;
    Counts counts_;
};

}  // namespace turfswap::server
