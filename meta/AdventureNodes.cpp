/*
 * Turns the loaded map screen into one record of object pointers per campaign map and refuses a
 * screen that does not fit the campaign. Find walks the map nodes and the campaign's records side
 * by side, so the order of the children is what ties an object to its map or level. Need and
 * NeedComponent stop at the first absent part with a plain runtime_error, which Find turns into a
 * DataError. The click registrations are left empty here.
 */
#include "meta/AdventureNodes.h"

#include "meta/CampaignData.h"
#include "platform/engine/Button.h"
#include "platform/engine/DataError.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"

#include <stdexcept>

namespace turfswap {

namespace {
// A child that must be there: the screen is refused, naming it, when it is not.
SceneObject& Need(SceneObject& parent, std::string_view path) {
    SceneObject* found = parent.Find(path);
    if (!found) throw std::runtime_error(parent.Path() + "/" + std::string(path) + ": missing");
    return *found;
}

// Keeps two failures apart: no object at the path ends in "missing" from Need, an object without a
// T in "wrong component".
template <class T>
T* NeedComponent(SceneObject& parent, std::string_view path) {
    T* component = Need(parent, path).Get<T>();
    if (!component) throw std::runtime_error(parent.Path() + "/" + std::string(path) + ": wrong component");
    return component;
}
}  // namespace

std::vector<AdventureNodes::Map> AdventureNodes::Find(SceneObject& content, const CampaignData& campaign,
                                                      const std::string& file) {
    std::vector<Map> maps;
    // Equal counts make Children()[m] valid for every m below; 3 map nodes against 4 records are
    // refused before a map is read.
    if (content.Children().size() != campaign.Maps().size())
        throw DataError(file, content.Path(),
                        "holds " + std::to_string(content.Children().size()) + " maps, the campaign " +
                            std::to_string(campaign.Maps().size()));
    try {
        for (size_t m = 0; m < campaign.Maps().size(); ++m) {
            Map nodes;
            nodes.node = content.Children()[m].get();
            if (nodes.node->Children().empty() || !nodes.node->rect)
                throw std::runtime_error(nodes.node->Path() + ": a map needs its city overlay first");
            // The overlay is found by place, as the map's first child, and the lock banner as the
            // overlay's last, so an object put before the one or after the other on the screen
            // would be taken for it.
            nodes.city = nodes.node->Children().front().get();
            if (nodes.city->Children().empty())
                throw std::runtime_error(nodes.city->Path() + ": the lock banner must be its last child");
            SceneObject& lock = *nodes.city->Children().back();
            nodes.lockBg = &Need(lock, "Bg");
            nodes.lockFlash = &Need(lock, "BgBg");
            nodes.banner = &Need(lock, "Banner");
            nodes.lockTitle = NeedComponent<TextLabel>(lock, "Bg/TitleBg/Title");
            nodes.lockRules = NeedComponent<TextLabel>(lock, "Bg/Rules");
            nodes.buy = NeedComponent<Button>(lock, "Bg/Buy");
            nodes.buyImage = nodes.buy->Owner().Get<SpriteRenderer>();
            nodes.buyText = NeedComponent<TextLabel>(lock, "Bg/Buy/Text");
            nodes.buyIcon = NeedComponent<SpriteRenderer>(lock, "Bg/Buy/Icon");
            SceneObject& levels = Need(*nodes.node, "Levels");
            const size_t wanted = campaign.Maps()[m].adventureDatas.size();
            // Marker i stands for level record i of this map, so one marker too few or too many
            // would leave the two lists out of step.
            if (levels.Children().size() != wanted)
                throw std::runtime_error(levels.Path() + ": holds " +
                                         std::to_string(levels.Children().size()) + " markers, the map " +
                                         std::to_string(wanted) + " levels");
            for (const auto& child : levels.Children()) {
                Marker marker;
                marker.object = child.get();
                marker.button = NeedComponent<Button>(*child, "");
                marker.icon = NeedComponent<SpriteRenderer>(*child, "Icon");
                marker.glow = &Need(*child, "Glow");
                nodes.markers.push_back(std::move(marker));
            }
            maps.push_back(std::move(nodes));
        }
    } catch (const std::runtime_error& e) {
        throw DataError(file, "object", e.what());
    }
    return maps;
}

}  // namespace turfswap
