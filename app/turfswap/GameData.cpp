#include "GameData.h"

#include "SoundRecipe.h"

#include "engine/DataCheck.h"

#include <cstdlib>

namespace turfswap {

GamePaths GamePaths::Resolve(const std::string& assetsFlag, const std::string& soundsFlag) {
    auto pick = [](const std::string& flag, const char* env, const char* built) {
        if (!flag.empty()) return std::filesystem::path(flag);
        if (const char* v = std::getenv(env); v && *v) return std::filesystem::path(v);
        return std::filesystem::path(built);
    };
    return {pick(assetsFlag, "TURFSWAP_ASSETS", TURFSWAP_ASSETS_DIR),
            pick(soundsFlag, "TURFSWAP_SOUNDS", TURFSWAP_SOUNDS_DIR)};
}

int CheckGameData(const GamePaths& paths, std::ostream& out, std::ostream& err) {
    DataCheck check(paths.assets);
    std::filesystem::path recipes = paths.assets / "sounds" / "sounds.json";
    check.Add("sounds", [recipes] { soundgen::LoadRecipes(recipes); });
    std::vector<std::string> problems = check.Run();
    for (const auto& p : problems) err << p << '\n';
    if (!problems.empty()) {
        err << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in the data files\n";
        return 1;
    }
    out << "All data files are valid (" << check.FilesChecked() << " checked)\n";
    return 0;
}

}  // namespace turfswap
