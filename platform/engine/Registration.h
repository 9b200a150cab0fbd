// A move-only handle on something registered with the engine: an operation
// (with its pending delayed calls), a focus, pause or quit listener, a
// widget's code listener, a tween, a routine or a behaviour. Destroying the handle undoes the registration,
// so a controller that keeps its handles as members needs no teardown of its own. A handle outliving its
// registry does nothing: the registry keeps a lifetime token that the handle checks before it releases.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace turfswap {

class [[nodiscard]] Registration {
public:
    // The token a registry owns; its handles see when it is gone.
    using Lifetime = std::shared_ptr<int>;

    Registration() = default;
    // A handle that runs release once, while the registry behind lifetime exists.
    Registration(const Lifetime& lifetime, std::function<void()> release)
        : registry_(lifetime), release_(std::move(release)) {}
    Registration(Registration&& other) noexcept
        : registry_(std::move(other.registry_)), release_(std::exchange(other.release_, {})) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            Release();
            registry_ = std::move(other.registry_);
            release_ = std::exchange(other.release_, {});
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Release(); }

    // Undoes the registration now; later calls do nothing.
    void Release() {
        auto release = std::exchange(release_, {});
        if (release && !registry_.expired()) release();
        registry_.reset();
    }
    // Whether the handle still holds a registration.
    bool Active() const { return release_ && !registry_.expired(); }

    // A fresh lifetime token for a registry.
    static Lifetime NewLifetime() { return std::make_shared<int>(0); }

private:
    std::weak_ptr<int> registry_;
    std::function<void()> release_;
};

}  // namespace turfswap
