// The game from its start to its campaign map, in process on the simulated
// clock with the game's own data, against a real turfswap-server on
// 127.0.0.1 that the fixture starts (SQLite in a folder of its own); frames
// run with a little real time for the network until what a test waits for.
#pragma once

#include "app/load/FreePort.h"
#include "app/turfswap/GameStart.h"
#include "meta/EventQueue.h"
#include "meta/OnlinePlay.h"
#include "platform/engine/Button.h"
#include "platform/engine/TextLabel.h"
#include "platform/net/LocalServer.h"
#include "profile/Prefs.h"
#include "tests/meta/StartFixture.h"
#include "tests/support/FakeRandom.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace turfswap::test {

namespace fs = std::filesystem;
inline constexpr auto kPatience = std::chrono::seconds(120);

inline std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OnlineFlowFixture : public StartFixture {
protected:
    OnlineFlowFixture() {
        width = 180;
        height = 320;
    }
    void SetUp() override {
        StartFixture::SetUp();
        port_ = load::FreePort();
        std::string error;
        server_ = ProcessStarter::System().Start(
            {TURFSWAP_SERVER,
             {"--host", "127.0.0.1", "--port", std::to_string(port_), "--db",
              (dir_.path() / "server.db").string(), "--log-level", "warn", "--filler-move-ms", "1"},
             {{"TURFSWAP_TOKEN_SECRET", std::string(40, 's')}},
             dir_.path() / "server.log"},
            error);
        ASSERT_TRUE(server_) << error;
        LocalServer probe(ProcessStarter::System(), dir_.path(), TURFSWAP_SERVER, port_);
        for (int i = 0; i < 500 && !probe.Answers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(probe.Answers());
        store.SetInt(Prefs::firstTime, 1);
        store.SetInt(Prefs::TutorialDone, 1);
        store.SetString(Prefs::OwnNickName, "Wren");
        store.SetInt(Prefs::Key(Prefs::UiAreasLocked, 2),
                     1);  // home not open yet: the start lands on the map
    }
    void TearDown() override {
        start_.reset();
        events_.reset();
        engine.reset();
        Grid::viewLayout = GridViewLayout{};
        Grid::width = Grid::heigth = Grid::kDefaultSize;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    fs::path GameFolder() const { return dir_.path() / "game"; }

    // The game up to its map, the computer playing the player's side of every match; its
    // analytics events wait in the game's data folder.
    GameStart& Start(bool withServer = true) {
        if (!events_) events_.emplace(GameFolder() / EventQueue::kFile, log);
        start_ = std::make_unique<GameStart>(*engine, GamePaths{.assets = Assets(), .sounds = {}}, store, log,
                                             random, pages,
                                             MatchSceneOptions{.autoplay = true, .analytics = &*events_});
        OnlineOptions online;
        if (withServer) online.server = Address();
        online.ownServer = false;
        online.dataFolder = GameFolder();
        online.headless = true;
        start_->SetOnline(online);
        for (int i = 0; i < 600 && start_->Current() != GameStart::Step::Map; ++i) Step();
        EXPECT_EQ(start_->Current(), GameStart::Step::Map);
        return *start_;
    }
    // Frames, each with a little real time for the network, until `done` (at most the patience).
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    OnlinePlay& Panel() { return start_->Campaign()->OnlinePanel(); }
    MoveManager& Manager() { return start_->Match()->Manager(); }
    bool EndScreen() { return Manager().gameOver && start_->Match()->Screen().winCanvas->activeSelf; }
    // The play button takes input and the connection overlay, which covers the map, is gone.
    bool Ready() {
        const SceneObject* overlay = start_ ? start_->Overlay().loadingCanvas : nullptr;
        return Panel().playButton->interactable && !(overlay && overlay->ActiveInHierarchy());
    }
    // The Elo of the last "declareResult: elo/wins/losses" line of the log, 0 without one.
    int DeclaredElo() const {
        for (auto it = log.lines.rbegin(); it != log.lines.rend(); ++it)
            if (it->rfind("declareResult: ", 0) == 0 && it->find('/') != std::string::npos)
                return std::stoi(it->substr(std::string("declareResult: ").size()));
        return 0;
    }

    SeededRandom random{11};
    TempFolder dir_;
    std::uint16_t port_ = 0;
    std::unique_ptr<StartedProcess> server_;
    std::optional<EventQueue> events_;
    std::unique_ptr<GameStart> start_;
};

}  // namespace turfswap::test
