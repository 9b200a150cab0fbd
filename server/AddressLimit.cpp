#include "server/AddressLimit.h"

#include <boost/asio/ip/address.hpp>

namespace turfswap::server {

namespace {
constexpr std::size_t kNetworkBytes = 8;  // an IPv6 client is counted by its /64 network
}  // namespace

AddressLimit::Hold& AddressLimit::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        Release();
        counts_ = other.counts_;
        entry_ = other.entry_;
        other.counts_ = nullptr;
    }
    return *this;
}

const std::string& AddressLimit::Hold::Key() const {
    static const std::string none;
    return counts_ ? entry_->first : none;
}

void AddressLimit::Hold::Release() {
    if (!counts_) return;
    if (--entry_->second == 0) {
        std::string key = entry_->first;
        counts_->erase(key);
    }
    counts_ = nullptr;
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
    if (it->second >= perAddress_) {
        out = Hold();
        return false;
    }
    ++it->second;
    out = Hold(&counts_, &*it);
    return true;
}

std::size_t AddressLimit::Count(const std::string& key) const {
    auto it = counts_.find(key);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace turfswap::server
