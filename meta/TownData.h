// The towns of the online progression, as data (assets/towns.json): one
// entry per town, in the order they are reached, with its name, its picture
// and its online backgrounds (`OnlineBg`: a name and the backgrounds of the
// online matches played while in the town, back to front, an empty one
// hiding its layer). Reading checks every entry and reports each problem with
// the file and the entry ("towns[2].picture: ..."); a file with any problem
// is refused as a whole and the defaults below stand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

struct OnlineBg {
    std::string name;
    std::vector<std::string> backgrounds;
};

struct TownData {
    // At most this many towns, and this many background layers per town (the match's two).
    static constexpr size_t kMaxTowns = 32;
    static constexpr size_t kMaxLayers = 2;

    std::vector<std::string> townNames;
    std::vector<std::string> townImages;
    std::vector<OnlineBg> onlineBgs;

    // The towns the game plays with when the file is refused.
    TownData();
    int32_t Count() const { return static_cast<int32_t>(townNames.size()); }

    // Reads the file's text, named as the file it came from; every problem is appended to
    // problems and, on any, the defaults come back. Art names are checked against `art`
    // when it is given.
    static TownData Read(const std::string& text, const std::string& file, std::vector<std::string>& problems,
                         const std::filesystem::path& art = {});
    static TownData ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                             const std::filesystem::path& art = {});
};

}  // namespace turfswap
