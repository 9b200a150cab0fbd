// The shop's settings, as data (assets/shop.json): the positions of the
// built shop list sold as super deals, the card backgrounds (deals and the
// others) and the new-item pop-up's backgrounds (one per rarity, and the one
// of emotes). Reading checks every member and reports each problem with the
// file and the entry ("superDeals[1]: ..."); a file with any problem is
// refused as a whole and the defaults below stand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

struct ShopSettings {
    std::vector<int32_t> superDeals{1, 7, 16};
    std::vector<std::string> itemBackgrounds{"shop_card_deal.svg", "shop_card.svg"};  // deals, the others
    std::vector<std::string> rarityBackgrounds{"shop_rarity_0.svg", "shop_rarity_1.svg", "shop_rarity_2.svg",
                                               "shop_rarity_3.svg"};
    std::string emoteBackground = "shop_rarity_emote.svg";

    // Reads the file's text, named as the file it came from; every problem is appended to
    // problems and, on any, the defaults come back. Art names are checked against `art`
    // when it is given; deal positions against `listSize` when it is given.
    static ShopSettings Read(const std::string& text, const std::string& file,
                             std::vector<std::string>& problems, const std::filesystem::path& art = {},
                             int32_t listSize = -1);
    static ShopSettings ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                                 const std::filesystem::path& art = {}, int32_t listSize = -1);
};

}  // namespace turfswap
