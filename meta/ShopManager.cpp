/*
 * Runs the shop screen: fills the sections with cards, shows a chosen item in the purchase pop-up
 * and carries out the purchase. Card clicks and the buy button carry an index into shopDatas, so
 * the list and the cards have to be renewed together, as ViewActivated does. A click goes through
 * OpenPopup to BuyItem, which takes the coins, calls GrantItem and builds the cards anew.
 * ClearStore has to run before FillUpStore, which appends its cards to what is there.
 */
#include "meta/ShopManager.h"

#include "meta/CharacterStore.h"
#include "meta/ClothStore.h"
#include "meta/EmoteStore.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScreenBindings.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"
#include "rules/Services.h"

#include <algorithm>

namespace turfswap {

namespace {
constexpr Color kBright{1, 1, 1, 1};
constexpr Color kDimmed{0.55f, 0.58f, 0.64f, 1};
constexpr Color kDealsGreen{0.16f, 0.78f, 0.36f, 1};
constexpr float kSectionGap = 16;  // design units between a section's cards and the next title

// A path that finds nothing, or an object without a label, is passed over silently, so a card
// template may lack one of these texts.
void SetText(SceneObject& root, std::string_view path, const std::string& text) {
    if (SceneObject* o = root.Find(path))
        if (auto* label = o->Get<TextLabel>()) label->text = text;
}
void SetImage(SceneObject& root, std::string_view path, const std::string& image) {
    // An empty path means the root itself, which is how OpenPopup sets the icon on an object it
    // already holds.
    if (SceneObject* o = path.empty() ? &root : root.Find(path))
        if (auto* sprite = o->Get<SpriteRenderer>()) sprite->image = image;
}
Vec2 Size(const SceneObject& o) {
    return o.rect ? o.rect->sizeDelta : Vec2{0, 0};
}
}  // namespace

const ScreenBindings<ShopManager>& ShopManager::Declaration() {
    // Built on the first call and shared afterwards. The constructor uses it to register the
    // operations, to name the screen to load and to fill the bound pointers.
    static const ScreenBindings<ShopManager> declaration = [] {
        ScreenBindings<ShopManager> d("ShopManager", "menu");
        d.Bind("Shop", &ShopManager::window)
            .Bind("Shop/List/Content", &ShopManager::basicDeals)
            .Bind("Shop/SuperDeals", &ShopManager::superDealsParent)
            .Bind("HomeDeals/Row", &ShopManager::menuSuperDeals)
            .Bind("Shop/Wallet/Coins/Count", &ShopManager::coinsText)
            .Bind("Shop/Popup", &ShopManager::popup)
            .Bind("Shop/Popup/Box/Holder", &ShopManager::popupParent)
            .Bind("Shop/Popup/Box/ItemParent/Image", &ShopManager::popupIcon)
            .Bind("Shop/Popup/Box/ItemName/Text", &ShopManager::popupName)
            .Bind("Shop/Popup/Box/Description", &ShopManager::popupDescription)
            .Bind("Shop/Popup/Box/Buy", &ShopManager::buyButton)
            .Bind("Shop/Popup/Box/Buy/Text", &ShopManager::buyText)
            .Bind("NewItem", &ShopManager::newItemPopup)
            .Bind("NewItem/Box/ItemBg", &ShopManager::newItemBg)
            .Bind("NewItem/Box/ItemBg/Icon", &ShopManager::newItemIcon)
            .Bind("NewItem/Box/Name", &ShopManager::newItemName)
            .Bind("Shop/Templates/Divider", &ShopManager::dividerTemplate)
            .Bind("Shop/Templates/Holder", &ShopManager::holderTemplate)
            .Bind("Shop/Templates/Card", &ShopManager::shopItemTemplate)
            .Operation("ShopManager.ClosePopup", &ShopManager::ClosePopup)
            .Operation("ShopManager.CloseNewItem", &ShopManager::CloseNewItem);
        return d;
    }();
    return declaration;
}

ShopManager::ShopManager(Engine& engine, ShopServices services) : s_(std::move(services)) {
    // The first shop built stays the instance. The destructor clears the pointer only if it is its
    // own, so destroying a second shop leaves the first reachable.
    if (!instance) instance = this;
    const ScreenBindings<ShopManager>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    scene_ = &engine.LoadSceneShared(declaration.Screen());
    // The scene has to be loaded before its objects can be found, and the three objects below can
    // be hidden only once this has filled their pointers.
    declaration.Resolve(engine, *this);
    popup->activeSelf = false;
    newItemPopup->activeSelf = false;
    window->activeSelf = false;
}

ShopManager::~ShopManager() {
    if (instance == this) instance = nullptr;
}

void ShopManager::Open() {
    window->activeSelf = true;
    ViewActivated();
}

void ShopManager::Close() {
    popup->activeSelf = false;
    window->activeSelf = false;
}

void ShopManager::ViewActivated() {
    CreateItemList();
    ClearStore();
    FillUpStore();
    RefreshCoins();
    int32_t sections = 0;
    for (SceneObject* holder : itemParents) sections += holder ? 1 : 0;
    s_.log.Log("ShopManager: " + std::to_string(shopItems.size()) + " items for sale in " +
               std::to_string(sections) + " sections");
}

void ShopManager::CreateItemList() {
    shopDatas =
        ShopList::Build(s_.characters.characters, s_.cloth.headWears, s_.cloth.bodyWears, s_.emotes.emotes);
}

bool ShopManager::Owned(const ShopData& item) const {
    return ShopList::Owned(s_.store, s_.log, item.category, item.type);
}

void ShopManager::Empty(SceneObject& parent) {
    // The children are gathered first so that destroying them cannot disturb the walk; a destroyed
    // child may still be listed and is skipped.
    std::vector<SceneObject*> children;
    for (const auto& child : parent.Children())
        if (!child->Destroyed()) children.push_back(child.get());
    for (SceneObject* child : children) scene_->Destroy(*child);
}

void ShopManager::ClearStore() {
    clicks_.clear();
    Empty(*superDealsParent);
    Empty(*menuSuperDeals);
    Empty(*basicDeals);
    shopItems.clear();
    menuItems.clear();
    itemParents.assign(ShopList::kSections, nullptr);
    dividers.assign(ShopList::kSections, nullptr);
}

void ShopManager::FillUpStore() {
    itemParents.assign(ShopList::kSections, nullptr);
    dividers.assign(ShopList::kSections, nullptr);
    // Every slot gets a title and a holder up front, so SpawnShopItem finds a parent whichever
    // slot a card falls in. Those left without cards are removed after the cards are made.
    for (int32_t k = 0; k < ShopList::kSections; ++k) {
        SceneObject& divider = scene_->Instantiate(*dividerTemplate, *basicDeals);
        SceneObject& holder = scene_->Instantiate(*holderTemplate, *basicDeals);
        divider.activeSelf = holder.activeSelf = true;
        divider.name = "Divider" + std::to_string(k);
        holder.name = "Holder" + std::to_string(k);
        if (SceneObject* text = divider.Find("Text"))
            if (auto* label = text->Get<TextLabel>()) {
                label->text = k == 0 ? ShopList::kDealsTitle : std::string(Prefs::typeNames[k - 1]);
                if (k == 0) label->color = kDealsGreen;
            }
        dividers[k] = &divider;
        itemParents[k] = &holder;
    }
    // Owned items get no card but stay in shopDatas, so the indices of the others and the super
    // deal numbers keep their meaning.
    for (size_t i = 0; i < shopDatas.size(); ++i)
        if (!Owned(shopDatas[i]))
            if (SceneObject* card = SpawnShopItem(static_cast<int32_t>(i), false, false))
                shopItems.push_back(card);
    for (int32_t k = 0; k < ShopList::kSections; ++k) {
        if (!itemParents[k]->Children().empty()) continue;
        scene_->Destroy(*itemParents[k]);
        scene_->Destroy(*dividers[k]);
        // Null marks a dropped section, which PlaceSections skips and ViewActivated leaves out of
        // its count.
        itemParents[k] = dividers[k] = nullptr;
    }
    PlaceSections();
}

void ShopManager::PlaceSections() {
    // Titles and rows of cards from the top of the content down.
    const Vec2 card = Size(*shopItemTemplate);
    const float titleHeight = Size(*dividerTemplate).y;
    // Here y is the distance covered downwards, and positions take it negated. The gap is added
    // after the last section as well, so the content height includes it.
    float y = 0;
    for (int32_t k = 0; k < ShopList::kSections; ++k) {
        if (!itemParents[k]) continue;
        dividers[k]->rect->position = {0, -y};
        y += titleHeight;
        const int32_t count = static_cast<int32_t>(itemParents[k]->Children().size());
        // Rounds up: 7 cards at 3 per row give (7 + 2) / 3 = 3 rows.
        const int32_t rows = (count + kCardsPerRow - 1) / kCardsPerRow;
        itemParents[k]->rect->position = {0, -y};
        itemParents[k]->rect->sizeDelta.y = static_cast<float>(rows) * card.y;
        for (int32_t c = 0; c < count; ++c) {
            SceneObject& item = *itemParents[k]->Children()[static_cast<size_t>(c)];
            // Columns are centred on x = 0: cards 0, 1 and 2 stand at -1, 0 and 1 card widths, and
            // card 3 starts the next row at -1.
            const float column = static_cast<float>(c % kCardsPerRow) - (kCardsPerRow - 1) / 2.0f;
            item.rect->position = {column * card.x, -static_cast<float>(c / kCardsPerRow) * card.y};
        }
        y += static_cast<float>(rows) * card.y + kSectionGap;
    }
    if (basicDeals->rect) basicDeals->rect->sizeDelta.y = y;
    // The home screen's copies side by side, centred.
    const float middle = (static_cast<float>(menuItems.size()) - 1) / 2;
    // Two copies stand at -0.5 and 0.5 of a scaled card width, three at -1, 0 and 1.
    for (size_t i = 0; i < menuItems.size(); ++i)
        menuItems[i]->rect->position = {(static_cast<float>(i) - middle) * card.x * kMenuScale, 0};
}

// Makes one card from the template and returns it, or null for an index outside the list. The
// flags choose the parent: the pop-up's holder, the home screen's area or, with neither set, the
// section for the item's slot. The pop-up wins if both are set.
SceneObject* ShopManager::SpawnShopItem(int32_t index, bool inPopup, bool menu) {
    if (index < 0 || index >= static_cast<int32_t>(shopDatas.size())) return nullptr;
    const ShopData& item = shopDatas[static_cast<size_t>(index)];
    const bool deal = ShopList::IsSuperDeal(index, s_.settings.superDeals);
    // A deal's section card first makes its home screen copy by calling this method again with
    // menu set. That call fails this test, so the recursion ends after one step.
    if (deal && !menu && !inPopup) {
        if (SceneObject* copy = SpawnShopItem(index, false, true)) {
            copy->scale = {kMenuScale, kMenuScale};
            // The copy loses only its price button; a click on its background still opens the
            // pop-up.
            if (SceneObject* button = copy->Find("Bg/Button")) button->activeSelf = false;
            if (SceneObject* name = copy->Find("Bg/NameText"))
                name->rect->position.y -= kMenuNameDrop * kDesignPerWorld;
            if (SceneObject* icon = copy->Find("Bg/Icon")) {
                // The drops are in world units and positions in design units: 0.17 * 96 moves the
                // icon down by 16.32, and the name above goes down by 0.27 * 96 = 25.92.
                icon->rect->position.y -= kMenuIconDrop * kDesignPerWorld;
                icon->scale = {icon->scale.x * kMenuIconScale, icon->scale.y * kMenuIconScale};
            }
            menuItems.push_back(copy);
        }
    }
    SceneObject* parent = nullptr;
    if (inPopup) {
        Empty(*popupParent);
        parent = popupParent;
    } else if (menu) {
        parent = menuSuperDeals;
    } else {
        parent = itemParents[static_cast<size_t>(ShopList::SlotOf(shopDatas, index, s_.settings.superDeals))];
    }
    SceneObject& card = scene_->Instantiate(*shopItemTemplate, *parent);
    card.activeSelf = true;
    card.name = "Item" + std::to_string(index);
    SceneObject* bg = card.Find("Bg");
    if (inPopup) {
        card.scale = {kPopupScale, kPopupScale};
        if (bg)
            if (auto* button = bg->Get<Button>()) button->interactable = false;
    } else if (bg) {
        if (auto* button = bg->Get<Button>())
            clicks_.push_back(button->OnClick([this, index] { OpenPopup(index); }));
    }
    SetText(card, "Bg/TypeText", std::string(Prefs::typeNames[static_cast<size_t>(item.category)]));
    SetImage(card, "Bg", s_.settings.itemBackgrounds[deal ? 0 : 1]);
    SetText(card, "Bg/Button/Text", ShopList::PriceText(item.price));
    SetText(card, "Bg/NameText", item.name);
    SetImage(card, "Bg/Icon", item.icon);
    return &card;
}

void ShopManager::OpenPopup(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(shopDatas.size())) return;
    const ShopData& item = shopDatas[static_cast<size_t>(index)];
    popup->activeSelf = true;
    popupIndex_ = index;
    SetImage(*popupIcon, "", item.icon);
    popupName->text = item.name;
    popupDescription->text = item.description;
    // The new registration takes the place of the previous item's, so buyClick_ stands for one
    // index at a time.
    buyClick_ = buyButton->OnClick([this, index] { BuyItem(index); });
    buyText->text = ShopList::PriceText(item.price);
    const bool affordable = ShopList::CanAfford(ShopList::Coins(s_.store, s_.log), item.price);
    buyButton->interactable = affordable;
    buyText->color = affordable ? kBright : kDimmed;
}

void ShopManager::ClosePopup() {
    popup->activeSelf = false;
    popupIndex_ = -1;
    buyClick_ = {};
}

void ShopManager::BuyItem(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(shopDatas.size())) return;
    const ShopData item = shopDatas[static_cast<size_t>(index)];
    const int32_t coins = ShopList::Coins(s_.store, s_.log);
    // Coins and ownership are read from the store again, because the pop-up looked at the coins
    // only once, on opening. With a price of 100, a balance of 100 is enough; at 99 nothing
    // changes.
    if (!ShopList::CanAfford(coins, item.price) || Owned(item)) return;
    s_.wallet.AddCoins(-item.price);
    s_.log.Log("ShopManager: bought " + item.name + " for " + std::to_string(item.price) + " coins");
    GrantItem(item.category, item.type);
    // Only the cards are rebuilt, while shopDatas stays as it was. An item that now reads as owned
    // gets no card, and a section it leaves empty disappears with its title.
    ClearStore();
    FillUpStore();
    ClosePopup();
    RefreshCoins();
}

bool ShopManager::Item(int32_t category, int32_t type, std::string& icon, std::string& name,
                       int32_t& rarity) const {
    icon = s_.characters.GetItemSprite(category, type);
    name = s_.characters.GetItemName(category, type);
    rarity = category == Prefs::typeEmote ? -1 : s_.characters.GetItemRarity(category, type);
    // An empty icon is the sign of an unknown item, so a catalogue item without a sprite cannot be
    // granted either.
    return !icon.empty();
}

void ShopManager::GrantItem(int32_t category, int32_t type) {
    std::string icon, name;
    int32_t rarity = 0;
    // The category is tested before Item runs, and both before anything is written, so a bad
    // reward leaves no ownership key, badge or pop-up behind.
    if (category < Prefs::typeCharacter || category > Prefs::typeEmote ||
        !Item(category, type, icon, name, rarity)) {
        s_.log.LogError("ShopManager: no item " + std::to_string(type) + " of category " +
                        std::to_string(category) + " to grant; nothing is stored");
        return;
    }
    // ShopList::Owned builds the same key and takes 1 as owned, so the next FillUpStore leaves the
    // item out.
    s_.store.SetInt(Prefs::Key(Prefs::Owned, category, type), 1);
    s_.badges.AddBadge({.sector = 4, .sub = category, .item = type});
    s_.log.Log("ShopManager: " + name + " is owned");
    NewItemPop(category, type);
}

void ShopManager::NewItemPop(int32_t category, int32_t type) {
    std::string icon, name;
    int32_t rarity = 0;
    if (!Item(category, type, icon, name, rarity)) return;
    const std::vector<std::string>& backs = s_.settings.rarityBackgrounds;
    // A negative rarity, which Item gives for emotes, takes the emote background. One past the end
    // takes the last entry: with 4 backgrounds, rarity 6 uses index 3.
    newItemBg->image = rarity < 0
                           ? s_.settings.emoteBackground
                           : backs[static_cast<size_t>(std::clamp<int32_t>(rarity, 0, backs.size() - 1))];
    newItemIcon->image = icon;
    newItemName->text = name;
    newItemPopup->activeSelf = true;
}

void ShopManager::CloseNewItem() {
    newItemPopup->activeSelf = false;
}

void ShopManager::RefreshCoins() {
    coinsText->text = ShopList::PriceText(ShopList::Coins(s_.store, s_.log));
}

}  // namespace turfswap
