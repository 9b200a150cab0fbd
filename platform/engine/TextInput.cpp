/*
 * Edits a line of UTF-8 text while focused and shows it through a label. A release inside the
 * field takes the focus, typed text and keys then change the string, and Update writes the string,
 * caret or placeholder to the label.
 */
#include "platform/engine/TextInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TextLabel.h"

namespace turfswap {

namespace {
constexpr double kCaretBlinkSeconds = 0.5;
bool IsContinuation(unsigned char c) {
    // UTF-8 bytes after a character's first have the form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}
}  // namespace

std::unique_ptr<Component> TextInput::Clone() const {
    auto copy = std::make_unique<TextInput>(*this);
    // The engine's focus stays with the original, so the copy must not accept typing.
    copy->focused_ = false;
    return copy;
}

int TextInput::CharacterCount(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

void TextInput::PointerUp(Engine& engine, Vec2, bool inside) {
    if (!inside || !interactable) return;
    focused_ = true;
    engine.SetFocusedWidget(this);
}

void TextInput::TextTyped(Engine& engine, const std::string& typed) {
    if (!focused_) return;
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        // Takes the character's bytes together: "é" is two bytes, so j ends at i + 2 and it is
        // added or skipped whole.
        size_t j = i + 1;
        while (j < typed.size() && IsContinuation(static_cast<unsigned char>(typed[j]))) ++j;
        unsigned char first = static_cast<unsigned char>(typed[i]);
        // Control characters and markup would break the one-line label.
        if (first >= 0x20 && first != 0x7F && first != '<' && CharacterCount(text) < maxLength) {
            text += typed.substr(i, j - i);
            changed = true;
        }
        i = j;
    }
    // One call covers the whole batch, however many characters were accepted.
    if (changed && !onChange.empty()) engine.CallOperation(onChange);
}

void TextInput::KeyPressed(Engine& engine, const std::string& key) {
    if (!focused_) return;
    if (key == "backspace" && !text.empty()) {
        // Steps back to the last character's first byte, so "aé" is cut at index 1 and leaves "a".
        size_t end = text.size() - 1;
        while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end]))) --end;
        text.erase(end);
        if (!onChange.empty()) engine.CallOperation(onChange);
    } else if (key == "return" || key == "keypad enter") {
        // Focus is given up before the submit operation runs, so that operation finds the field
        // already released.
        focused_ = false;
        engine.SetFocusedWidget(nullptr);
        if (!onSubmit.empty()) engine.CallOperation(onSubmit);
    }
}

void TextInput::Update(Engine& engine) {
    SceneObject* labelObject = labelPath.Resolve(Owner());
    TextLabel* label = labelObject ? labelObject->Get<TextLabel>() : nullptr;
    if (!label) return;
    // Even half-seconds show the caret: 1.2 s gives 2, on; 1.7 s gives 3, off.
    bool caretOn = focused_ && static_cast<long>(engine.Clock().UnscaledTime() / kCaretBlinkSeconds) % 2 == 0;
    if (text.empty() && !focused_) {
        label->text = placeholder;
        label->color = placeholderColor;
    } else {
        label->text = text + (caretOn ? "|" : "");
        label->color = textColor;
    }
}

}  // namespace turfswap
