// A one-line text field. A click gives it the focus (SDL text input, and the
// on-screen keyboard on touch devices); typed text is appended up to a length
// limit, backspace removes the last character, return submits and ends entry.
// The text, or a placeholder when empty, shows in its "Text" child.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/ObjectPath.h"

namespace turfswap {

class TextInput : public Component {
public:
    std::string text;
    std::string placeholder;
    int maxLength = 24;  // characters (not bytes)
    bool interactable = true;
    std::string onSubmit;  // operation called on return
    std::string onChange;  // operation called after every edit
    ObjectPath labelPath{"Text"};
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1};

    std::unique_ptr<Component> Clone() const override;
    bool TakesPointer() const override { return interactable; }
    bool WantsText() const override { return true; }
    void PointerUp(Engine& engine, Vec2, bool inside) override;
    void TextTyped(Engine& engine, const std::string& typed) override;
    void KeyPressed(Engine& engine, const std::string& key) override;
    void FocusLost(Engine&) override { focused_ = false; }
    void Update(Engine& engine) override;
    bool Focused() const { return focused_; }
    // Number of characters of a UTF-8 text.
    static int CharacterCount(const std::string& utf8);

private:
    bool focused_ = false;
};

}  // namespace turfswap
