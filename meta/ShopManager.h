// The shop: every opening builds the list for sale from the catalogues,
// leaves out what the player owns and lays the rest out in sections, the
// super deals first (and echoed in the home screen's deals area), then one
// section per item category; a section left without cards goes with its
// title. A card opens the purchase pop-up, whose buy button takes input only
// while the stored coins cover the price. GrantItem is the one way anything
// becomes owned: the shop's purchases and the campaign's rewards store the
// ownership, raise the item's customizer badge and show the new-item pop-up.
// The header stays free of the engine's own headers, so the wiring root can
// set the instance without them.
#pragma once

#include "meta/MetaOutlets.h"
#include "meta/ShopList.h"
#include "meta/ShopSettings.h"
#include "platform/engine/Registration.h"

#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

class Button;
class CharacterStore;
class ClothStore;
class DebugLog;
class EmoteStore;
class Engine;
class KeyValueStore;
class Scene;
class SceneObject;
class SpriteRenderer;
class TextLabel;
class Wallet;
template <class C>
class ScreenBindings;

// What the shop works with.
struct ShopServices {
    KeyValueStore& store;
    DebugLog& log;
    Wallet& wallet;
    Badges& badges;
    const CharacterStore& characters;
    const ClothStore& cloth;
    const EmoteStore& emotes;
    ShopSettings settings;
};

class ShopManager final : public ItemGrants {
public:
    static inline ShopManager* instance = nullptr;
    // The home screen's copy of a deal card.
    static constexpr float kMenuScale = 0.62f;
    static constexpr float kMenuNameDrop = 0.27f;  // world units
    static constexpr float kMenuIconDrop = 0.17f;  // world units
    static constexpr float kMenuIconScale = 1.5f;
    static constexpr float kPopupScale = 1.76f;
    // Design units per world unit: the design height of 960 over the camera's 10 world units.
    static constexpr float kDesignPerWorld = 96;
    static constexpr int32_t kCardsPerRow = 3;

    // Bound from the screen.
    SceneObject* window = nullptr;            // the shop screen
    SceneObject* basicDeals = nullptr;        // sections: dividers and holders
    SceneObject* superDealsParent = nullptr;  // emptied with the others; nothing is placed in it
    SceneObject* menuSuperDeals = nullptr;    // the home screen's deals area
    SceneObject* popup = nullptr;
    SceneObject* popupParent = nullptr;  // a holder in the pop-up for a card shown large
    SceneObject* popupIcon = nullptr;
    TextLabel* popupName = nullptr;
    TextLabel* popupDescription = nullptr;
    Button* buyButton = nullptr;  // greyed by its own tint while it takes no input
    TextLabel* buyText = nullptr;
    SceneObject* newItemPopup = nullptr;
    SpriteRenderer* newItemBg = nullptr;
    SpriteRenderer* newItemIcon = nullptr;
    TextLabel* newItemName = nullptr;
    TextLabel* coinsText = nullptr;
    SceneObject* dividerTemplate = nullptr;
    SceneObject* holderTemplate = nullptr;
    SceneObject* shopItemTemplate = nullptr;

    std::vector<ShopData> shopDatas;                  // run time
    std::vector<SceneObject*> itemParents, dividers;  // run time, kSections each
    std::vector<SceneObject*> shopItems;              // run time
    std::vector<SceneObject*> menuItems;              // run time: the home screen's copies

    // Loads the shop's screen beside what is loaded and finds its objects; the screen starts
    // closed. Throws DataError naming a missing object.
    ShopManager(Engine& engine, ShopServices services);
    ~ShopManager() override;
    ShopManager(const ShopManager&) = delete;
    ShopManager& operator=(const ShopManager&) = delete;

    static const ScreenBindings<ShopManager>& Declaration();

    void Open();
    void Close();
    void ViewActivated();
    void CreateItemList();
    void ClearStore();
    void FillUpStore();
    SceneObject* SpawnShopItem(int32_t index, bool inPopup, bool menu);
    void OpenPopup(int32_t index);
    void ClosePopup();
    void BuyItem(int32_t index);
    void GrantItem(int32_t category, int32_t type) override;
    void NewItemPop(int32_t category, int32_t type);
    void CloseNewItem();
    bool Owned(const ShopData& item) const;
    const ShopSettings& Settings() const { return s_.settings; }

private:
    void Empty(SceneObject& parent);
    void RefreshCoins();
    void PlaceSections();
    // The item's icon and rarity (emotes have none: -1); false for an item the catalogues lack.
    bool Item(int32_t category, int32_t type, std::string& icon, std::string& name, int32_t& rarity) const;

    ShopServices s_;
    Scene* scene_ = nullptr;
    int32_t popupIndex_ = -1;
    std::vector<Registration> operations_;
    std::vector<Registration> clicks_;
    Registration buyClick_;
};

}  // namespace turfswap
