// A screen controller's declaration with the members it fills: each binding
// names a member pointer of the controller (a component pointer, or a
// SceneObject pointer for the object itself) and each operation a member
// function. The controller keeps one static declaration, registers its
// operations through it before the screen loads and resolves its bindings
// after; per-frame code then uses the filled pointers and never looks a path
// up. The filled pointers are valid while the screen stays loaded, so a
// controller lives no longer than its screen. Used by the gallery and every
// screen controller after it.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Registration.h"
#include "platform/engine/ScreenDeclaration.h"

#include <type_traits>

namespace turfswap {

template <class C>
class ScreenBindings : public ScreenDeclaration {
public:
    using ScreenDeclaration::ScreenDeclaration;

    // Binds the object at a path: a component of type T on it, or the object
    // itself when T is SceneObject.
    template <class T>
    ScreenBindings& Bind(std::string path, T* C::*member) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            AddBinding(std::move(path), "SceneObject", [](const SceneObject&) { return true; });
            fills_.push_back([member](C& c, SceneObject& o) { c.*member = &o; });
        } else {
            AddBinding(std::move(path), TypeName(typeid(T)),
                       [](const SceneObject& o) { return o.Get<T>() != nullptr; });
            fills_.push_back([member](C& c, SceneObject& o) { c.*member = o.Get<T>(); });
        }
        return *this;
    }
    // Declares an operation that the screen's data names (a button, a slider, an event, ...).
    ScreenBindings& Operation(std::string name, void (C::*fn)()) {
        return Declare(std::move(name), fn, Caller::Data);
    }
    // Declares an operation called only from code (a delayed call), not expected in data.
    ScreenBindings& CodeOperation(std::string name, void (C::*fn)()) {
        return Declare(std::move(name), fn, Caller::Code);
    }

    // Registers every declared operation on a controller; the handles release them.
    std::vector<Registration> Register(Engine& engine, C& controller) const {
        std::vector<Registration> out;
        for (size_t i = 0; i < DeclaredOperations().size(); ++i) {
            void (C::*fn)() = calls_[i];
            out.push_back(
                engine.AddOperation(DeclaredOperations()[i].name, [&controller, fn] { (controller.*fn)(); }));
        }
        return out;
    }
    // Fills every bound member from the loaded screen; throws DataError with
    // the screen's file and the path of a missing object or a wrong type.
    void Resolve(Engine& engine, C& controller) const {
        Scene& scene = LoadedScene(engine);
        for (size_t i = 0; i < Bindings().size(); ++i)
            fills_[i](controller, Locate(engine, scene, Bindings()[i]));
    }

private:
    ScreenBindings& Declare(std::string name, void (C::*fn)(), Caller caller) {
        AddOperation(std::move(name), caller);
        calls_.push_back(fn);
        return *this;
    }

    std::vector<std::function<void(C&, SceneObject&)>> fills_;  // parallel to Bindings()
    std::vector<void (C::*)()> calls_;                          // parallel to DeclaredOperations()
};

}  // namespace turfswap
