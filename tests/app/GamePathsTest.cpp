// Where the game and its tools look for their data: the flag, the
// environment, then an install beside the program, the source tree of the
// build and the configured install prefix, whichever exists first.
#include "app/paths/GamePaths.h"
#include "tests/support/FakeEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace turfswap::test {
namespace {

namespace fs = std::filesystem;

TEST(GamePaths, FlagThenEnvironmentThenTheFirstPlaceThatExists) {
    TempFolder folder;
    const fs::path root = folder.path();
    // An install moved away from its prefix, a build with its source tree, the configured prefix.
    for (const char* made :
         {"moved/bin", "moved/share/turfswap/synthesised-sounds", "build/bin", "build/sounds",
          "source/assets", "prefix/share/turfswap/synthesised-sounds", "elsewhere"})
        fs::create_directories(root / made);
    const DataPlaces built{root / "build/bin/turfswap", root / "source/assets", root / "build/sounds",
                           root / "prefix/share/turfswap", "../share/turfswap"};
    struct Case {
        const char* name;
        std::string assetsFlag;
        std::string soundsFlag;
        std::map<std::string, std::string> environment;
        fs::path executable;
        fs::path sourceAssets;
        fs::path assets;
        fs::path sounds;
    };
    const std::map<std::string, std::string> variables{{"TURFSWAP_ASSETS", "/env/assets"},
                                                       {"TURFSWAP_SOUNDS", "/env/sounds"}};
    const std::vector<Case> cases{
        {"flags win", "/flag/assets", "/flag/sounds", variables, built.executable, built.sourceAssets,
         "/flag/assets", "/flag/sounds"},
        {"environment next", "", "", variables, built.executable, built.sourceAssets, "/env/assets",
         "/env/sounds"},
        {"a build: its source tree and its sounds",
         "",
         "",
         {{"TURFSWAP_ASSETS", ""}},
         built.executable,
         built.sourceAssets,
         root / "source/assets",
         root / "build/sounds"},
        {"an install, moved: the data beside its program",
         "",
         "",
         {},
         root / "moved/bin/turfswap",
         built.sourceAssets,
         root / "moved/share/turfswap",
         root / "moved/share/turfswap/synthesised-sounds"},
        {"a program away from both: the install prefix",
         "",
         "",
         {},
         root / "elsewhere/turfswap",
         root / "gone/assets",
         root / "prefix/share/turfswap",
         root / "build/sounds"},
        {"an unknown program: the source tree",
         "",
         "",
         {},
         "",
         built.sourceAssets,
         root / "source/assets",
         root / "build/sounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataPlaces places = built;
        places.executable = c.executable;
        places.sourceAssets = c.sourceAssets;
        const GamePaths paths =
            GamePaths::Resolve(c.assetsFlag, c.soundsFlag, FakeEnvironment(c.environment), places);
        EXPECT_EQ(paths.assets, c.assets);
        EXPECT_EQ(paths.sounds, c.sounds);
    }
    // Where nothing exists, the build's own folders are named, so that the error says what is missing.
    const DataPlaces nowhere{root / "elsewhere/turfswap", root / "gone/assets", root / "gone/sounds",
                             root / "gone/prefix", "../share/turfswap"};
    const GamePaths missing = GamePaths::Resolve("", "", FakeEnvironment({}), nowhere);
    EXPECT_EQ(missing.assets, root / "gone/assets");
    EXPECT_EQ(missing.sounds, root / "gone/sounds");
}

}  // namespace
}  // namespace turfswap::test
