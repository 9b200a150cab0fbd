// The campaign on screen: the campaign's map screen next to the live match
// scene, which stays out of sight under the map until a level starts. A level
// started from the map (a marker, or the level pop-up's play and continue
// buttons) plays on the match scene; the end screen's button, or leaving the
// level, brings the map back. The map's play-online panel starts a search
// once the online side (OnlineScene) has plugged itself in, and online and
// filler matches play on the same match scene, in the room the online side
// plugs in; its trophy button opens the leaderboard panel, which shows the
// online side's boards once they are plugged in. The menus' badges are the
// scene's (wired as Notifications' instance), with the map screen's own
// badges switched by the view. The coins won on the map fly to its own
// counter through the menus' flyers once the menus are wired; a map shown
// without the menus pays them at once.
#pragma once

#include "app/turfswap/MatchScene.h"
#include "app/turfswap/PluggedRoom.h"
#include "meta/Adventures.h"
#include "meta/LeaderBoardPanel.h"
#include "meta/MetaOutlets.h"
#include "meta/Navigation.h"
#include "meta/NotificationBadges.h"
#include "meta/Notifications.h"
#include "meta/OnlinePlay.h"

namespace turfswap {

class CampaignScene {
public:
    // Builds the match scene, then the map screen beside it, and opens the map (or, without
    // `open`, keeps it hidden until `Map().Open()`); throws DataError or std::runtime_error
    // naming what is wrong.
    CampaignScene(Engine& engine, const GamePaths& paths, KeyValueStore& store, DebugLog& log,
                  PlatformRandom& random, MatchSceneOptions options = {}, bool open = true);
    CampaignScene(const CampaignScene&) = delete;
    CampaignScene& operator=(const CampaignScene&) = delete;

    MatchScene& Match() { return match_; }
    Adventures& Map() { return adventures_; }
    OnlinePlay& OnlinePanel() { return online_; }
    LeaderBoardPanel& BoardPanel() { return board_; }
    // The match's room: a client in no room until the online side plugs its own in.
    PluggedRoom& Room() { return room_; }
    Notifications& BadgeController() { return notifications_; }
    // The badge objects of the loaded screens, handed to the controller.
    NotificationBadges& BadgeObjects() { return badgeObjects_; }

private:
    static MatchSceneOptions InRoom(MatchSceneOptions options, PluggedRoom& room);

    PluggedRoom room_;
    MatchScene match_;
    NotificationBadges badgeObjects_;
    Notifications notifications_;
    SceneWiring wiring_;
    ShopItemGrants grants_;
    WiredCoinFlyers flyers_;      // the menus' flyers once they are wired
    WiredNavigation navigation_;  // the menus' bar once they are wired
    Adventures adventures_;
    OnlinePlay online_;
    LeaderBoardPanel board_;
};

}  // namespace turfswap
