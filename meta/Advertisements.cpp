/*
 * Runs one rewarded advert at a time: a request is refused while one shows or none is ready, an
 * online search is left first, and the answer decides whether tickets fly. queueAfter links
 * request and answer: it is set when a search was left and read once the advert has ended. Update
 * copies the service's state into the public flags, which the wheel's Ready reads, while a request
 * asks the service directly.
 */
#include "meta/Advertisements.h"

#include "meta/ProgressOutlets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "rules/Services.h"

#include <string>

namespace turfswap {

Advertisements::Advertisements(Engine& engine, AdvertisementsServices services) : s_(services) {
    if (!instance) instance = this;
    s_.service.Initialize(Prefs::gameIdAndroid);
    behaviour_ = engine.AddBehaviour(*this);
}

Advertisements::~Advertisements() {
    if (instance == this) instance = nullptr;
}

void Advertisements::ShowRewardedAd() {
    if (Adshowing()) return;
    // Nothing to show: the search stays as it is.
    if (!s_.service.Initialized() || !s_.service.Ready(Prefs::rewardedType)) {
        s_.log.Log("Advertisements: no advert ready");
        return;
    }
    if (search_.searching && search_.searching()) {
        if (search_.disconnect) search_.disconnect();
        queueAfter = true;
        s_.log.Log("Advertisements: the search is left for the advert");
    }
    // The new number and the cleared answered_ are in place before Show is called, so an answer
    // that comes from inside that call still counts.
    const int32_t show = ++shows_;
    answered_ = false;
    s_.service.Show(Prefs::rewardedType, [this, show](std::string_view placement, AdvertResult result) {
        // A service that answers twice, or late for an advert since replaced, pays nothing more.
        if (show != shows_ || answered_) return;
        answered_ = true;
        OnAdvertFinished(placement, result);
    });
}

bool Advertisements::Adshowing() const {
    return s_.service.Showing();
}

void Advertisements::OnAdvertFinished(std::string_view placement, AdvertResult result) {
    if (placement != Prefs::rewardedType) return;
    if (result != AdvertResult::Finished) {
        if (result == AdvertResult::Failed) s_.log.Log("The ad did not finish due to an error.");
        // The search left for it is not started again.
        queueAfter = false;
        return;
    }
    const Vec2 from = button ? button->WorldPosition() : Vec2{0, 0};
    // Each run of the callback credits one ticket, so the wallet and paid_ grow one at a time
    // rather than by kRewardTickets here.
    s_.flyers.Spawn(RewardFlyers::kTicket, kRewardTickets, 0, from, [this] {
        s_.wallet.AddTickets(1);
        s_.wallet.BumpTickets();
        ++paid_;
    });
    s_.log.Log("Advertisements: watched to the end, " + std::to_string(kRewardTickets) + " tickets");
    if (queueAfter) {
        queueAfter = false;
        if (search_.resume) search_.resume();
    }
}

void Advertisements::Update(Engine&) {
    initialized = s_.service.Initialized();
    isReady = initialized && s_.service.Ready(Prefs::rewardedType);
}

}  // namespace turfswap
