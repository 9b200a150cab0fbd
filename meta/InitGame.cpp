/*
 * Applies the start-up settings once in the constructor, then reacts to two inputs: tapped digits,
 * which gather in one string compared with both codes after each tap, and the back key, polled
 * every update.
 */
#include "meta/InitGame.h"

#include "platform/engine/Engine.h"
#include "profile/Prefs.h"
#include "profile/Wallet.h"

namespace turfswap {

const ScreenBindings<InitGame>& InitGame::Declaration() {
    static const ScreenBindings<InitGame> declaration = [] {
        ScreenBindings<InitGame> d("InitGame", "match");
        d.Operation("InitGame.AddToCheatSequence1", &InitGame::Tap<'1'>)
            .Operation("InitGame.AddToCheatSequence2", &InitGame::Tap<'2'>)
            .Operation("InitGame.AddToCheatSequence3", &InitGame::Tap<'3'>)
            .Operation("InitGame.AddToCheatSequence4", &InitGame::Tap<'4'>)
            .Operation("InitGame.AddToCheatSequence5", &InitGame::Tap<'5'>);
        return d;
    }();
    return declaration;
}

bool InitGame::RunFirstTimeSetup(KeyValueStore& store) {
    // Any value but 0 counts as already set up, so existing settings are left alone.
    if (store.GetInt(Prefs::firstTime) != 0) return false;
    Prefs::FirstTimeSetup(store);
    return true;
}

InitGame::InitGame(InitGameServices services, std::array<std::string, 2> codes)
    : cheats(std::move(codes)), services_(std::move(services)) {
    services_.engine.SetFramePacing(kFrameRate, kVSyncCount);
    RunFirstTimeSetup(services_.store);
    // Written after the set-up and on every start, so this region stands whatever was stored
    // before.
    services_.store.SetString(Prefs::BestRegion, kRegion);
    operations_ = Declaration().Register(services_.engine, *this);
    behaviour_ = services_.engine.AddBehaviour(*this);
}

void InitGame::AddToCheatSequence(std::string_view addon) {
    // A "1" restarts the entry, so a code can hold "1" only as its first digit: taps 1, 2, 1, 3
    // leave "13".
    if (addon == "1") cheatSequence.clear();
    cheatSequence += addon;
    if (cheatSequence == cheats[0]) {
        for (int i = 0; i < kCoinPayouts; ++i) {
            // The flyer is optional and only for show; the wallet is paid either way.
            if (services_.spawnFlyer) services_.spawnFlyer(kCoinsPerPayout, kCoinFlyer, Vec2{0, 0}, 0);
            services_.wallet.AddCoins(kCoinsPerPayout);
        }
        cheatSequence.clear();
    }
    if (cheatSequence == cheats[1]) {
        services_.store.DeleteAll();
        services_.engine.Log("The debug code wiped the stored settings; quitting");
        services_.engine.Quit();
    }
}

void InitGame::Update(Engine& engine) {
    if (engine.GetInput().BackPressed()) engine.Quit();
}

}  // namespace turfswap
