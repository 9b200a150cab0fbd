/*
 * Fills a default copy of the settings from JSON text, member by member, and hands it out only if
 * nothing was wrong. A short-lived SettingsReader carries the parsed root, the art folder and the
 * caller's problem list through the checks. Checking goes on after a bad entry, so one pass can
 * report several. ReadFile only loads the text and passes it to Read.
 */
#include "meta/ShopSettings.h"

#include "meta/CatalogueData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace turfswap {

namespace {
using nlohmann::json;

struct SettingsReader {
    const json& root;
    const std::string& file;
    const std::filesystem::path& art;
    std::vector<std::string>& problems;
    // Counts this reader's own problems; the caller's list may already hold entries from
    // elsewhere, so its size cannot decide the refusal.
    size_t found = 0;

    void Add(const std::string& entry, const std::string& message) {
        problems.push_back(file + ": " + entry + ": " + message);
        ++found;
    }

    // A size of 0 accepts a list of any length, even an empty one. Null means the problem has
    // already been reported.
    const json* Array(const char* key, size_t size) {
        if (root.contains(key) && root[key].is_array() && (size == 0 || root[key].size() == size))
            return &root[key];
        Add(key, size == 0 ? "must be a list" : "must be a list of " + std::to_string(size));
        return nullptr;
    }

    void Image(const json& v, const std::string& entry, std::string& out) {
        if (!v.is_string() || v.get<std::string>().empty()) {
            Add(entry, "must name an image of the art folder");
            return;
        }
        out = v.get<std::string>();
        if (!art.empty() && !std::filesystem::is_regular_file(art / out))
            Add(entry, "the image \"" + out + "\" is not in the art folder");
    }

    void Images(const char* key, std::vector<std::string>& out) {
        // The length of the default list is the length asked of the file, which keeps out[i] in
        // range below.
        const json* list = Array(key, out.size());
        if (!list) return;
        for (size_t i = 0; i < list->size(); ++i)
            Image((*list)[i], std::string(key) + "[" + std::to_string(i) + "]", out[i]);
    }
};
}  // namespace

ShopSettings ShopSettings::Read(const std::string& text, const std::string& file,
                                std::vector<std::string>& problems, const std::filesystem::path& art,
                                int32_t listSize) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(file + ": file: not a JSON object");
        return ShopSettings{};
    }
    ShopSettings data;
    SettingsReader r{root, file, art, problems};
    if (const json* deals = r.Array("superDeals", 0)) {
        data.superDeals.clear();
        for (size_t i = 0; i < deals->size(); ++i) {
            const json& v = (*deals)[i];
            const std::string entry = "superDeals[" + std::to_string(i) + "]";
            // The type is tested first because get throws on a text; the range is tested in 64
            // bits, before the narrowing to int32_t.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 ||
                v.get<int64_t>() > CatalogueData::kMaxPrice) {
                r.Add(entry, "must be a position of the shop list, a whole number from 0");
                continue;
            }
            const int32_t deal = v.get<int32_t>();
            // A negative listSize skips this check. With 20 items, position 19 passes and 20 is
            // reported.
            if (listSize >= 0 && deal >= listSize)
                r.Add(entry, "the shop list has " + std::to_string(listSize) + " items, so no position " +
                                 std::to_string(deal));
            else if (std::find(data.superDeals.begin(), data.superDeals.end(), deal) != data.superDeals.end())
                r.Add(entry, "position " + std::to_string(deal) + " is a deal already");
            // A reported position is still added: the refusal is settled by then, and later
            // duplicates of it are found too.
            data.superDeals.push_back(deal);
        }
    }
    r.Images("itemBackgrounds", data.itemBackgrounds);
    r.Images("rarityBackgrounds", data.rarityBackgrounds);
    if (root.contains("emoteBackground"))
        r.Image(root["emoteBackground"], "emoteBackground", data.emoteBackground);
    else
        r.Add("emoteBackground", "must name an image of the art folder");
    return r.found == 0 ? data : ShopSettings{};
}

ShopSettings ShopSettings::ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                                    const std::filesystem::path& art, int32_t listSize) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file.string() + ": file: cannot be read");
        return ShopSettings{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return Read(text.str(), file.string(), problems, art, listSize);
}

}  // namespace turfswap
