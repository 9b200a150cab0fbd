// The player's two currencies, coins and tickets. Wallet is the one set of
// operations that changes the stored balances (there is no copy in memory)
// and it animates the two counters of the top bar: a counter grows when a
// flying coin or ticket lands and its number flashes red when it is spent,
// then both ease back each frame. The menus draw `coinParent`, `coinText`,
// `ticketParent` and `ticketText`; the numbers themselves they read from the
// store.
#pragma once

#include "profile/CounterVisuals.h"
#include "rules/Services.h"

#include <cstdint>
#include <string_view>

namespace turfswap {

class Wallet {
public:
    // The registered wallet: the first one created, until it goes.
    static inline Wallet* instance = nullptr;

    CounterGroup coinParent;
    CounterGroup ticketParent;
    CounterText coinText;
    CounterText ticketText;

    // Scale a counter group jumps to when something lands on it.
    static constexpr float kBumpScale = 1.4f;
    // Easing back to rest, per second of unscaled frame time.
    static constexpr float kScaleEaseRate = 6.0f;
    static constexpr float kColorEaseRate = 3.0f;

    // A wallet over the player's store; registers itself when no wallet is registered yet.
    explicit Wallet(KeyValueStore& store);
    ~Wallet();
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    // Adds to the stored coins (a negative amount spends and turns the coin number red). No lower bound:
    // callers that spend check the balance first.
    void AddCoins(int32_t amount);
    // Adds to the stored tickets, the same way.
    void AddTickets(int32_t amount);
    // Makes the coin counter jump (a flying coin landed).
    void Bump();
    // Makes the ticket counter jump (a flying ticket landed).
    void BumpTickets();
    // Per-frame easing of both counters back to scale 1 and white.
    void Update(float unscaledDeltaTime);

private:
    void Add(std::string_view key, int32_t amount, CounterText& text);

    KeyValueStore& store_;
};

}  // namespace turfswap
