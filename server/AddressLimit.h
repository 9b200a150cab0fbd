#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

namespace turfswap::server {

// Counts the connections open from each client address and refuses one
// more past the limit, so that one address cannot hold every descriptor
// of the server. A connection keeps its place with a Hold, which gives it
// back when the connection ends. With nodes that share one Redis the limit
// holds across all of them: the other nodes' count is asked through an
// `Across` without blocking the network thread. Used from the network
// thread only.
class AddressLimit {
    using Counts = std::unordered_map<std::string, std::size_t>;

public:
    // The count of the other nodes (`SharedAddressLimit`).
    class Across {
    public:
        virtual ~Across() = default;
        // Whether `key` may open one more connection, `limit` at most over every node; the
        // answer comes back through `verdict` on the network thread, and a yes counts it.
        virtual void Ask(const std::string& key, std::size_t limit, std::function<void(bool)> verdict) = 0;
        // A connection that a yes counted has ended.
        virtual void Gone(const std::string& key) = 0;
    };

    // A place taken by one connection; given back on destruction.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : limit_(other.limit_), entry_(other.entry_), across_(other.across_) {
            other.limit_ = nullptr;
        }
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(); }

        // False for an empty hold (a refusal).
        explicit operator bool() const { return limit_ != nullptr; }
        // The address's key ("" for an empty hold).
        const std::string& Key() const;

    private:
        friend class AddressLimit;
        Hold(AddressLimit* limit, Counts::value_type* entry) : limit_(limit), entry_(entry) {}
        void Release();
        AddressLimit* limit_ = nullptr;
        Counts::value_type* entry_ = nullptr;  // elements keep their place when the map grows
        bool across_ = false;                  // counted by the other nodes too
    };

    explicit AddressLimit(std::size_t perAddress) : perAddress_(perAddress) {}

    // The key one client is counted under: an IPv4 address as written (also
    // when it comes IPv4-mapped), an IPv6 address by its /64 network, which
    // one household or device is usually given whole. Unparsable text is
    // its own key.
    static std::string Key(const std::string& address);

    // Counts the other nodes' connections from now on (must outlive this).
    void Share(Across* across) { across_ = across; }
    // A place for one more connection from the key on this node, or an empty
    // hold (false when tested) when the key has `perAddress` connections here.
    bool Take(const std::string& key, Hold& out);
    // A place for one more connection from the key, handed to `done` (empty
    // when refused): at once, or once the other nodes have been asked.
    void Take(const std::string& key, std::function<void(Hold)> done);
    // Connections open (or being asked about) from the key on this node.
    std::size_t Count(const std::string& key) const;
    // Keys with at least one connection.
    std::size_t Addresses() const { return counts_.size(); }

private:
    std::size_t perAddress_;
    Counts counts_;
    Across* across_ = nullptr;
};

}  // namespace turfswap::server
