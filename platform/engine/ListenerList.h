// Code listeners of one kind of news: a button's clicks, a slider's or a
// drop-down's changes, the engine's focus, pause and quit. Each listener is
// called until its Registration is released. A copy (a widget copied from a
// template) starts with no listeners, since the handles belong to the original.
#pragma once

#include "platform/engine/Registration.h"

#include <functional>
#include <utility>
#include <vector>

namespace turfswap {

template <class... Args>
class ListenerList {
public:
    using Fn = std::function<void(Args...)>;

    ListenerList() = default;
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) { return *this; }

    // Calls fn on every event until the handle is released.
    Registration Add(Fn fn) {
        int id = nextId_++;
        entries_.emplace_back(id, std::move(fn));
        return Registration(lifetime_, [this, id] {
            std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
        });
    }
    // Calls every listener; one may add or release listeners meanwhile.
    void Call(Args... args) const {
        auto copy = entries_;
        for (auto& [id, fn] : copy) fn(args...);
    }
    // Number of listeners added and not released.
    size_t Count() const { return entries_.size(); }

private:
    std::vector<std::pair<int, Fn>> entries_;
    int nextId_ = 1;
    Registration::Lifetime lifetime_ = Registration::NewLifetime();
};

}  // namespace turfswap
