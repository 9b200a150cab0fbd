/*
 * Assembles the campaign map and the match scene: the initialiser list builds the members in the
 * header's order, handing earlier ones to later ones, and the body then gathers the map's badges
 * and shows or hides the map.
 */
#include "app/turfswap/CampaignScene.h"

namespace turfswap {

MatchSceneOptions CampaignScene::InRoom(MatchSceneOptions options, PluggedRoom& room) {
    // A room the caller chose is kept; the fallback is room_, declared before match_ so that it is
    // built first and outlives it.
    if (!options.room) options.room = &room;
    return options;
}

CampaignScene::CampaignScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                             PlatformRandom& random, MatchSceneOptions options, bool open)
    : match_(engine, paths, store, log, random, InRoom(options, room_)),
      badgeObjects_(engine),
      notifications_(NotificationsServices{store, log, &badgeObjects_}),
      wiring_(SceneWiring::CurrentWith([this](SceneParts& parts) { parts.notifications = &notifications_; })),
      grants_(store),
      flyers_(match_.Coins()),
      adventures_(engine, AdventuresServices{match_.Progress(), notifications_, grants_, flyers_, navigation_,
                                             &match_.Characters()}),
      online_(engine),
      board_(engine, match_.Characters(), log) {
    if (Scene* map = engine.SceneOf(*adventures_.screen)) badgeObjects_.Gather(map->Root(), notifications_);
    if (open)
        adventures_.Open();
    else
        adventures_.Close();
}

}  // namespace turfswap
