#include "profile/Wallet.h"

#include "profile/Prefs.h"

#include <algorithm>
#include <limits>

namespace turfswap {
namespace {

// Interpolation with the factor clamped to [0, 1], so a long frame lands on the target instead of
// overshooting it.
float Lerp(float from, float to, float factor) {
    return from + (to - from) * std::clamp(factor, 0.0f, 1.0f);
}

Color Lerp(const Color& from, const Color& to, float factor) {
    return {Lerp(from.r, to.r, factor), Lerp(from.g, to.g, factor), Lerp(from.b, to.b, factor),
            Lerp(from.a, to.a, factor)};
}

}  // namespace

Wallet::Wallet(KeyValueStore& store) : store_(store) {
    if (instance == nullptr) instance = this;
}

Wallet::~Wallet() {
    if (instance == this) instance = nullptr;
}

void Wallet::Add(std::string_view key, int32_t amount, CounterText& text) {
    // Summed wide and held at the ends of the stored range, so a huge reward cannot wrap a balance negative.
    const int64_t sum = static_cast<int64_t>(store_.GetInt(key)) + amount;
    const int64_t held =
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    store_.SetInt(key, static_cast<int32_t>(held));
    if (amount < 0) text.color = kRed;
}

void Wallet::AddCoins(int32_t amount) {
    Add(Prefs::coins, amount, coinText);
}

void Wallet::AddTickets(int32_t amount) {
    Add(Prefs::tickets, amount, ticketText);
}

void Wallet::Bump() {
    coinParent.scale = kBumpScale;
}

void Wallet::BumpTickets() {
    ticketParent.scale = kBumpScale;
}

void Wallet::Update(float unscaledDeltaTime) {
    const float scaleFactor = kScaleEaseRate * unscaledDeltaTime;
    const float colorFactor = kColorEaseRate * unscaledDeltaTime;
    coinParent.scale = Lerp(coinParent.scale, 1.0f, scaleFactor);
    ticketParent.scale = Lerp(ticketParent.scale, 1.0f, scaleFactor);
    coinText.color = Lerp(coinText.color, kWhite, colorFactor);
    ticketText.color = Lerp(ticketText.color, kWhite, colorFactor);
}

}  // namespace turfswap
