/*
 * Polls an object's active state each frame and writes a new random tip when it goes from off to
 * on. ShowTip draws from the tips and remembers its pick in shown, which the next draw leaves out.
 */
#include "view/TipManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TextLabel.h"
#include "rules/Services.h"

namespace turfswap {

const ScreenBindings<TipManager>& TipManager::Declaration() {
    static const ScreenBindings<TipManager> declaration = [] {
        ScreenBindings<TipManager> d("TipManager", "match");
        d.Bind("End/Banner/Tip", &TipManager::tipObject).Bind("End/Banner/Tip/Text", &TipManager::tipText);
        return d;
    }();
    return declaration;
}

TipManager::TipManager(Engine& engine, PlatformRandom& random, std::vector<std::string> tipKeys)
    : tips(std::move(tipKeys)), engine_(engine), random_(random) {
    Declaration().Resolve(engine, *this);
    behaviour_ = engine.AddBehaviour(*this);
}

void TipManager::ShowTip() {
    const int32_t count = static_cast<int32_t>(tips.size());
    if (count == 0) {
        tipText->text.clear();
        return;
    }
    // With more than one tip, any but the last one shown.
    int32_t pick = random_.Range(0, shown >= 0 && count > 1 ? count - 1 : count);
    // The draw above is one short, and picks from the last tip upward move up one: with four tips
    // and 1 shown, draws 0, 1, 2 become 0, 2, 3.
    if (shown >= 0 && count > 1 && pick >= shown) ++pick;
    shown = pick;
    tipText->text = kHeader + engine_.Texts().Get(tips[static_cast<size_t>(pick)]);
}

void TipManager::Update(Engine&) {
    const bool on = tipObject->ActiveInHierarchy();
    // Only the change to on counts, so the tip holds still while the object stays active.
    if (on && !wasOn_) ShowTip();
    wasOn_ = on;
}

}  // namespace turfswap
