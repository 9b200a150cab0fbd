// The game's operations by name. Buttons, animation events and delayed calls
// name the operation they trigger in data or code; controllers register their
// operations here under those names.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class Operations {
public:
    using Fn = std::function<void()>;
    // Registers (or replaces) an operation.
    void Register(std::string name, Fn fn) { ops_[std::move(name)] = std::move(fn); }
    // Removes an operation.
    void Unregister(const std::string& name) { ops_.erase(name); }
    // Whether an operation is registered.
    bool Has(std::string_view name) const { return ops_.find(name) != ops_.end(); }
    // Calls an operation; false when no operation has that name.
    bool Call(std::string_view name) const {
        auto it = ops_.find(name);
        if (it == ops_.end()) return false;
        Fn fn = it->second;  // the operation may replace itself
        fn();
        return true;
    }
    // Every registered name, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& [name, fn] : ops_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Fn, std::less<>> ops_;
};

}  // namespace turfswap
