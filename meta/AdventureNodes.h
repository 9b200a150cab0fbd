// The map screen's objects of each map, found once when the screen is built:
// the map's node, its city overlay (an information box per level, the lock
// banner last) with the lock banner's parts, and its level markers, one per
// level in record order. A screen whose maps or markers do not match the
// campaign's records is refused with the screen's file.
#pragma once

#include "platform/engine/Registration.h"

#include <string>
#include <vector>

namespace turfswap {

class Button;
class CampaignData;
class SceneObject;
class SpriteRenderer;
class TextLabel;

namespace AdventureNodes {

// One level marker: its button, its icon and its glow.
struct Marker {
    SceneObject* object = nullptr;
    Button* button = nullptr;
    SpriteRenderer* icon = nullptr;
    SceneObject* glow = nullptr;
    Registration click;
};

// One map of the screen.
struct Map {
    SceneObject* node = nullptr;
    SceneObject* city = nullptr;  // the first child: information boxes, then the lock banner
    SceneObject *lockBg = nullptr, *lockFlash = nullptr, *banner = nullptr;
    TextLabel *lockTitle = nullptr, *lockRules = nullptr, *buyText = nullptr;
    Button* buy = nullptr;
    SpriteRenderer *buyImage = nullptr, *buyIcon = nullptr;
    Registration buyClick;
    std::vector<Marker> markers;
};

// The maps under the scroll content; throws DataError naming the screen's file and what is wrong.
std::vector<Map> Find(SceneObject& content, const CampaignData& campaign, const std::string& file);

}  // namespace AdventureNodes
}  // namespace turfswap
