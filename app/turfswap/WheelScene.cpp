#include "app/turfswap/WheelScene.h"

#include "app/paths/GamePaths.h"
#include "platform/engine/Engine.h"
#include "rules/Services.h"

namespace turfswap {

namespace {
WheelData LoggedTuning(Engine& engine, const GamePaths& paths) {
    std::vector<std::string> problems;
    WheelData tuning = WheelScene::ReadTuning(paths, problems);
    for (const std::string& p : problems) engine.Log("WheelScene: " + p + " (the default tuning plays)");
    return tuning;
}
}  // namespace

WheelData WheelScene::ReadTuning(const GamePaths& paths, std::vector<std::string>& problems) {
    return WheelData::ReadFile(paths.assets / "wheel.json", problems, paths.assets / "art");
}

// A null clock or adverts picks the scene's own member; both are declared before wheel_, so they
// exist when it is made and outlast it.
WheelScene::WheelScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, PlatformRandom& random,
                       DayClock* clock, RewardedAdverts* adverts)
    : wallet_(store),
      badges_(NotificationsServices{store, RulesServices::Log()}),
      flyers_(wallet_),
      wheel_(engine, WheelServices{.store = store,
                                   .wallet = wallet_,
                                   .random = random,
                                   .clock = clock ? *clock : systemClock_,
                                   .adverts = adverts ? *adverts : noAdverts_,
                                   .badges = badges_,
                                   .navigation = navigation_,
                                   .flyers = flyers_,
                                   .tuning = LoggedTuning(engine, paths)}),
      wiring_(SceneWiring::CurrentWith([this](SceneParts& parts) {
          // Only these three change; the scene's navigation_ and flyers_ go to the wheel alone,
          // and the wiring keeps whatever bar and flyers were in force.
          parts.wallet = &wallet_;
          parts.wheel = &wheel_;
          parts.notifications = &badges_;
      })) {
    // Comes after the wiring, so the wheel opens with its own wallet and badges in force.
    wheel_.Open();
}

}  // namespace turfswap
