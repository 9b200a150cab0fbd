#include "app/turfswap/CampaignScene.h"

namespace turfswap {

MatchSceneOptions CampaignScene::InRoom(MatchSceneOptions options, PluggedRoom& room) {
    if (!options.room) options.room = &room;
    return options;
}

CampaignScene::CampaignScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                             PlatformRandom& random, MatchSceneOptions options, bool open)
    : match_(engine, paths, store, log, random, InRoom(options, room_)),
      badges_(store),
      grants_(store),
      flyers_(match_.Coins()),
      adventures_(engine, AdventuresServices{match_.Progress(), badges_, grants_, flyers_, navigation_,
                                             &match_.Characters()}),
      online_(engine),
      board_(engine, match_.Characters(), log) {
    if (open)
        adventures_.Open();
    else
        adventures_.Close();
}

}  // namespace turfswap
