// The game's operations by name. Buttons, animation events and delayed calls
// name the operation they trigger in data or code; controllers register their
// operations here under those names, each for as long as it keeps the handle.
#pragma once

#include "platform/engine/Registration.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace turfswap {

class Operations {
public:
    using Fn = std::function<void()>;
    Operations() = default;
    Operations(const Operations&) = delete;
    Operations& operator=(const Operations&) = delete;

    // Registers (or replaces) an operation until the handle is released; the
    // release also runs onRelease. A later registration under the same name
    // is left alone by the older handle.
    Registration Add(std::string name, Fn fn, std::function<void()> onRelease = {}) {
        int id = Put(name, std::move(fn));
        return Registration(lifetime_, [this, name = std::move(name), id, onRelease = std::move(onRelease)] {
            auto it = ops_.find(name);
            if (it == ops_.end() || it->second.id != id) return;
            ops_.erase(it);
            if (onRelease) onRelease();
        });
    }
    // Whether an operation is registered.
    bool Has(std::string_view name) const { return ops_.find(name) != ops_.end(); }
    // Calls an operation; false when no operation has that name.
    bool Call(std::string_view name) const {
        auto it = ops_.find(name);
        if (it == ops_.end()) return false;
        Fn fn = it->second.fn;  // the operation may replace itself
        fn();
        return true;
    }
    // Every registered name, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& [name, entry] : ops_) out.push_back(name);
        return out;
    }

private:
    struct Entry {
        int id;
        Fn fn;
    };
    int Put(std::string name, Fn fn) {
        int id = nextId_++;
        ops_[std::move(name)] = {id, std::move(fn)};
        return id;
    }

    std::map<std::string, Entry, std::less<>> ops_;
    int nextId_ = 1;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
