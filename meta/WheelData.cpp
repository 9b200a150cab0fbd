/*
 * Turns the wheel's JSON text into tuning that is either wholly valid or the built-in defaults.
 * Each list is first read element by element, with bad elements replaced by placeholders so that
 * one pass reports as many problems as it can. Only if that finds nothing are the lists compared
 * with each other and with the wheel's rules. The count of problems found then decides between the
 * data read and the defaults.
 */
#include "meta/WheelData.h"

#include "meta/WheelRules.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace turfswap {

namespace {

using nlohmann::json;

struct Reader {
    const json& root;
    std::string file;
    std::vector<std::string>& problems;
    // Counted apart from the problems list, which the caller may hand over with entries from other
    // files already in it.
    size_t found = 0;

    void Add(const std::string& entry, const std::string& message) {
        problems.push_back(file + ": " + entry + ": " + message);
        ++found;
    }

    bool List(const char* key) {
        // The contains test must come first: indexing a const JSON object by a key it lacks is
        // undefined.
        if (root.contains(key) && root[key].is_array() && !root[key].empty()) return true;
        Add(key, "must be a list with one element per amount category");
        return false;
    }

    // A bad element is reported and stored as the least allowed value, so the later ones keep
    // their index and are still checked.
    void Numbers(const char* key, std::vector<int32_t>& out, int32_t least) {
        if (!List(key)) return;
        out.clear();
        for (size_t i = 0; i < root[key].size(); ++i) {
            const json& v = root[key][i];
            const std::string entry = std::string(key) + "[" + std::to_string(i) + "]";
            // The type is tested first because get throws on a string. Comparing as 64 bits keeps
            // a value such as 3000000000 from being narrowed into the range before it is refused.
            if (!v.is_number_integer() || v.get<int64_t>() < least || v.get<int64_t>() > 1000000) {
                Add(entry, "must be a whole number from " + std::to_string(least) + " to 1000000");
                out.push_back(least);
                continue;
            }
            out.push_back(v.get<int32_t>());
        }
    }

    void Images(const char* key, std::vector<std::string>& out, const std::filesystem::path& art) {
        if (!List(key)) return;
        out.clear();
        for (size_t i = 0; i < root[key].size(); ++i) {
            const json& v = root[key][i];
            const std::string entry = std::string(key) + "[" + std::to_string(i) + "]";
            if (!v.is_string() || v.get<std::string>().empty()) {
                Add(entry, "must name an image of the art folder");
                out.emplace_back();
                continue;
            }
            out.push_back(v.get<std::string>());
            // An empty art path skips the check on disk; the names must still be non-empty
            // strings.
            if (!art.empty() && !std::filesystem::is_regular_file(art / out.back()))
                Add(entry, "the image \"" + out.back() + "\" is not in the art folder");
        }
    }
};

}  // namespace

WheelData WheelData::Read(const std::string& text, const std::string& file,
                          std::vector<std::string>& problems, const std::filesystem::path& art) {
    WheelData data;
    // With exceptions turned off, malformed text gives a discarded value instead of throwing.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        problems.push_back(file + ": file: not a JSON object");
        return WheelData{};
    }
    Reader r{root, file, problems};
    r.Numbers("rewardAmountChanceWeights", data.rewardAmountChanceWeights, 0);
    r.Numbers("rewardAmountMults", data.rewardAmountMults, 1);
    r.Images("pieceBGs", data.pieceBGs, art);
    r.Images("amountIcons", data.amountIcons, art);
    // A list that was refused still holds its default length, so comparing lengths after an error
    // could report mismatches that the file does not have.
    if (r.found == 0) {
        const size_t categories = data.rewardAmountMults.size();
        const std::pair<const char*, size_t> lengths[] = {
            {"rewardAmountChanceWeights", data.rewardAmountChanceWeights.size()},
            {"pieceBGs", data.pieceBGs.size()},
            {"amountIcons", data.amountIcons.size()}};
        for (const auto& [key, length] : lengths)
            if (length != categories)
                r.Add(key, "holds " + std::to_string(length) + " elements, rewardAmountMults " +
                               std::to_string(categories) + ": one per amount category in each");
        if (categories <= static_cast<size_t>(WheelRules::kFirstCategory))
            r.Add("rewardAmountMults", "needs at least " + std::to_string(WheelRules::kFirstCategory + 1) +
                                           " categories: a new wheel's first segment is of category " +
                                           std::to_string(WheelRules::kFirstCategory));
        if (WheelRules::TotalWeight(data.rewardAmountChanceWeights) <= 0)
            r.Add("rewardAmountChanceWeights", "all weights are 0: no category could ever be drawn");
    }
    return r.found == 0 ? data : WheelData{};
}

WheelData WheelData::ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                              const std::filesystem::path& art) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back(file.string() + ": file: cannot be read");
        return WheelData{};
    }
    std::stringstream text;
    text << in.rdbuf();
    return Read(text.str(), file.string(), problems, art);
}

}  // namespace turfswap
