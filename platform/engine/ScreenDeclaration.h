// What a screen controller declares about its screen, readable without
// running the controller: the screen it drives, the objects it binds (a path
// and the component it expects there, or the object itself) and the
// operations it registers, each either named in the screen's data (buttons,
// sliders, animation events, ...) or called only from code (delayed calls).
// The controller resolves its bindings with it once the screen has loaded;
// `turfswap --check-data` checks every declaration against the screen files.
// ScreenBindings adds the controller's members on top of it.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace turfswap {

class Engine;
class Scene;
class SceneObject;

class ScreenDeclaration {
public:
    // One bound object: where it is and what it must carry.
    struct Binding {
        std::string path;                              // object path in the screen
        std::string type;                              // component class, "SceneObject" for the object
        std::function<bool(const SceneObject&)> fits;  // whether an object carries it
    };
    // Who calls a declared operation.
    enum class Caller { Data, Code };
    struct DeclaredOperation {
        std::string name;
        Caller caller;
    };

    ScreenDeclaration(std::string controller, std::string screen)
        : controller_(std::move(controller)), screen_(std::move(screen)) {}

    // The controller's class name, for messages.
    const std::string& Controller() const { return controller_; }
    // The screen's name (assets/screens/<name>.json).
    const std::string& Screen() const { return screen_; }
    const std::vector<Binding>& Bindings() const { return bindings_; }
    const std::vector<DeclaredOperation>& DeclaredOperations() const { return operations_; }

    // What is wrong with a binding on a loaded screen; empty when it fits.
    std::string Problem(const Binding& binding, Scene& scene) const;
    // The class name of a component type without its namespace ("Slider").
    static std::string TypeName(const std::type_info& type);

protected:
    void AddBinding(std::string path, std::string type, std::function<bool(const SceneObject&)> fits);
    void AddOperation(std::string name, Caller caller);
    // The loaded scene of this screen; throws DataError when it is not loaded.
    Scene& LoadedScene(Engine& engine) const;
    // The object of a binding on a loaded scene; throws DataError naming the
    // screen's file and the path when it is missing or of the wrong type.
    SceneObject& Locate(Engine& engine, Scene& scene, const Binding& binding) const;

private:
    std::string controller_, screen_;
    std::vector<Binding> bindings_;
    std::vector<DeclaredOperation> operations_;
};

}  // namespace turfswap
