/*
 * Keeps one count per key and ties each counted connection to a movable Hold that points at its
 * map entry. A local place is taken first, then the other nodes are asked if sharing is on. Since
 * holds point back into the limit, it must outlive them.
 */
#include "server/AddressLimit.h"

#include <boost/asio/ip/address.hpp>

#include <memory>

namespace turfswap::server {

namespace {
constexpr std::size_t kNetworkBytes = 8;  // an IPv6 client is counted by its /64 network
}  // namespace

AddressLimit::Hold& AddressLimit::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The old place goes back before the new one is adopted, or its count would never drop.
        Release();
        limit_ = other.limit_;
        entry_ = other.entry_;
        across_ = other.across_;
        other.limit_ = nullptr;
    }
    return *this;
}

const std::string& AddressLimit::Hold::Key() const {
    static const std::string none;
    return limit_ ? entry_->first : none;
}

void AddressLimit::Hold::Release() {
    if (!limit_) return;
    // The other nodes are told first, while the entry that owns the key still exists.
    if (across_ && limit_->across_) limit_->across_->Gone(entry_->first);
    if (--entry_->second == 0) {
        // Copied because erasing destroys the string inside the entry.
        std::string key = entry_->first;
        limit_->counts_.erase(key);
    }
    limit_ = nullptr;
}

std::string AddressLimit::Key(const std::string& address) {
    namespace ip = boost::asio::ip;
    boost::system::error_code ec;
    ip::address a = ip::make_address(address, ec);
    if (ec) return address;
    if (a.is_v4()) return a.to_v4().to_string();
    ip::address_v6 v6 = a.to_v6();
    if (v6.is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    for (std::size_t i = kNetworkBytes; i < bytes.size(); ++i) bytes[i] = 0;
    return ip::address_v6(bytes).to_string() + "/64";
}

bool AddressLimit::Take(const std::string& key, Hold& out) {
    auto [it, fresh] = counts_.try_emplace(key, 0);
    // With a limit of 3, a count of 2 becomes 3 and the next call is refused.
    if (it->second >= perAddress_) {
        out = Hold();
        return false;
    }
    ++it->second;
    out = Hold(this, &*it);
    return true;
}

void AddressLimit::Take(const std::string& key, std::function<void(Hold)> done) {
    Hold here;
    if (!Take(key, here) || !across_) return done(std::move(here));
    // The place is kept here while the other nodes are asked, so that this node's own
    // connections never pass the limit whatever they answer.
    auto held = std::make_shared<Hold>(std::move(here));
    // std::function needs a copyable callable and a Hold can only move, hence the shared pointer.
    across_->Ask(key, perAddress_, [held, done = std::move(done)](bool yes) {
        // On a no, `across_` is still false, so the release reports nothing to the other nodes.
        if (!yes) {
            *held = Hold();
            return done(Hold());
        }
        held->across_ = true;
        done(std::move(*held));
    });
}

std::size_t AddressLimit::Count(const std::string& key) const {
    auto it = counts_.find(key);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace turfswap::server
