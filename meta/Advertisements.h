// Rewarded adverts: an advert of the rewarded placement watched to the end
// pays three tickets, one at a time, each flying from the wheel's advert
// button to the top bar. An online search is left while the advert plays and
// started again once it has paid. The advertising service is reached through
// `AdvertService`, a small interface of our own; desktop builds answer it with
// the local stand-in (`LocalAdverts`). This is the reward wheel's
// `RewardedAdverts`.
#pragma once

#include "meta/WheelOutlets.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Registration.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace turfswap {

class DebugLog;
class Engine;
class RewardFlyers;
class SceneObject;
class Wallet;

// How an advert ended.
enum class AdvertResult { Failed, Skipped, Finished };

// The advertising service as the game reaches it. Its answers come on the main thread.
class AdvertService {
public:
    using Done = std::function<void(std::string_view placement, AdvertResult result)>;
    virtual ~AdvertService() = default;
    // Starts the service with the game's identifier; Initialized reads true once it is up.
    virtual void Initialize(std::string_view gameId) = 0;
    virtual bool Initialized() const = 0;
    // An advert of the placement can be shown now.
    virtual bool Ready(std::string_view placement) const = 0;
    // An advert is on screen.
    virtual bool Showing() const = 0;
    // Shows an advert of the placement; `done` is called once when it ends, or fails.
    virtual void Show(std::string_view placement, Done done) = 0;
};

// The online search an advert stops and resumes (none: no search to stop).
struct AdvertSearch {
    std::function<bool()> searching;   // waiting in a room, or making one
    std::function<bool()> disconnect;  // leaves the room; false when that could not be done
    std::function<void()> resume;      // searches again for the board size last asked for
};

struct AdvertisementsServices {
    AdvertService& service;
    Wallet& wallet;
    RewardFlyers& flyers;
    DebugLog& log;
};

class Advertisements final : public RewardedAdverts, public Behaviour {
public:
    static inline Advertisements* instance = nullptr;
    // Tickets paid for an advert watched to the end.
    static constexpr int32_t kRewardTickets = 3;

    bool initialized = false;       // refreshed every frame from the service
    bool isReady = false;           // an advert of the rewarded placement is ready
    bool queueAfter = false;        // an online search was left for the advert and starts again after it
    SceneObject* button = nullptr;  // where the tickets fly from (none: the middle of the screen)

    // Starts the service with the game's identifier (the Android one off the phones).
    Advertisements(Engine& engine, AdvertisementsServices services);
    ~Advertisements() override;
    Advertisements(const Advertisements&) = delete;
    Advertisements& operator=(const Advertisements&) = delete;

    void SetSearch(AdvertSearch search) { search_ = std::move(search); }

    // Shows the rewarded placement, leaving an online search under way first; nothing while no
    // advert is ready.
    void ShowRewardedAd();
    bool Adshowing() const;
    // The service's answer for the advert shown.
    void OnAdvertFinished(std::string_view placement, AdvertResult result);
    // Tickets paid by adverts since the start, for the log and the tests.
    int32_t TicketsPaid() const { return paid_; }

    // ---- the wheel's side (RewardedAdverts) ----
    bool Ready() const override { return isReady && !Adshowing(); }
    bool Showing() const override { return Adshowing(); }
    void ShowRewarded() override { ShowRewardedAd(); }

    void Update(Engine& engine) override;

private:
    AdvertisementsServices s_;
    AdvertSearch search_;
    int32_t shows_ = 0;  // the adverts asked for; only the last one's answer counts, once
    bool answered_ = true;
    int32_t paid_ = 0;
    Registration behaviour_;
};

}  // namespace turfswap
