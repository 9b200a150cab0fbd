// The game as a process going online once the map is up, against a real
// turfswap-server on 127.0.0.1: with --server it signs a fresh data folder in
// as a new player under the stored nickname, reaches every readiness step and
// lands on the leaderboard with its own records stored; a changed "version"
// is logged for the update panel (the server named by its host name); with no address it starts a server of
// its own (its secret in the data folder, readable by the player alone) or uses the one already answering on
// the port.
#include "app/load/FreePort.h"
#include "platform/net/BackendClient.h"
#include "platform/net/LocalServer.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace turfswap::test {
namespace {

namespace fs = std::filesystem;

// A server of the test's own on a free port.
class TestServer {
public:
    explicit TestServer(const fs::path& folder, std::vector<std::string> extra = {})
        : port_(load::FreePort()) {
        std::vector<std::string> args{"--host",      "127.0.0.1",
                                      "--port",      std::to_string(port_),
                                      "--db",        (folder / "server.db").string(),
                                      "--log-level", "warn"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        process_ = ProcessStarter::System().Start(
            {TURFSWAP_SERVER, args, {{"TURFSWAP_TOKEN_SECRET", std::string(40, 's')}}, folder / "server.log"},
            error);
        EXPECT_TRUE(process_) << error;
        LocalServer probe(ProcessStarter::System(), folder, TURFSWAP_SERVER, port_);
        for (int i = 0; i < 500 && !probe.Answers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(probe.Answers());
    }
    std::uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    std::uint16_t port_;
    std::unique_ptr<StartedProcess> process_;
};

// A data folder past the terms, the tutorial and the welcome.
void Named(const fs::path& folder, const std::string& nickname) {
    RecordingLog log;
    auto store = SqliteStore::Open(folder / DataFolder::kStoreFileName, log);
    store->SetInt(Prefs::firstTime, 1);
    store->SetInt(Prefs::TutorialDone, 1);
    store->SetString(Prefs::OwnNickName, nickname);
}

ProcessResult Game(const fs::path& folder, const std::string& arguments,
                   const std::string& environment = "") {
    return ProcessRun::Run("env",
                           "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + environment +
                               " '" TURFSWAP_GAME "' --headless --frames 20000 --until-online --data-dir '" +
                               folder.string() + "' " + arguments,
                           "");
}

bool Has(const ProcessResult& r, const std::string& line) {
    return r.err.find(line) != std::string::npos;
}

TEST(OnlineStart, AFreshFolderSignsInUnderItsNicknameAndReachesTheLeaderboard) {
    TempFolder dir;
    TestServer server(dir.path());
    const fs::path game = dir.path() / "game";
    Named(game, "Pippa");
    const ProcessResult r = Game(game, "--server http://" + server.Address());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "Online: the server is " + server.Address())) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
    EXPECT_FALSE(Has(r, "is not the current one")) << r.err;
    {
        RecordingLog log;
        auto store = SqliteStore::Open(game / DataFolder::kStoreFileName, log);
        EXPECT_FALSE(store->GetString(Prefs::backendId).empty());
        EXPECT_EQ(store->GetInt(Prefs::OwnElo), 1200);
        EXPECT_EQ(store->GetInt(Prefs::OwnBoardPosition), 1);
        EXPECT_EQ(store->GetString(Prefs::OwnNickName), "Pippa");
    }
    // Another player sees Pippa at the top of the board.
    NetLoop loop(1);
    BackendClient other(loop, "127.0.0.1", server.Port());
    std::vector<LeaderboardEntry> top;
    bool done = false;
    other.LoginWithCustomId(
        "another-device", true,
        [&](const std::string&) {
            other.GetLeaderboard(
                "Elo", 0, 3,
                [&](const std::vector<LeaderboardEntry>& e) {
                    top = e;
                    done = true;
                },
                [&](const BackendError& e) { ADD_FAILURE() << e.Report(), done = true; });
        },
        [&](const BackendError& e) { ADD_FAILURE() << e.Report(), done = true; });
    for (int i = 0; i < 500 && !done; ++i) {
        other.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0].displayName, "Pippa");
}

TEST(OnlineStart, ANewerVersionOnTheServerIsAnnouncedAndTheStartGoesOn) {
    TempFolder dir;
    TestServer server(dir.path(), {"--title-version", "99.0.0"});
    Named(dir.path() / "game", "Quinn");
    // A host name is looked up.
    const ProcessResult r = Game(dir.path() / "game", "--server localhost:" + std::to_string(server.Port()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "is not the current one, 99.0.0")) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
}

TEST(OnlineStart, WithNoAddressTheGameStartsItsOwnServerAndEndsIt) {
    TempFolder dir;
    const std::uint16_t port = load::FreePort();
    Named(dir.path(), "Rosa");
    const ProcessResult r = Game(dir.path(), "", "TURFSWAP_LOCAL_PORT=" + std::to_string(port));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "Online: started our own server on 127.0.0.1:" + std::to_string(port))) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
    const fs::path secret = dir.path() / LocalServer::kFolder / LocalServer::kSecretFile;
    struct stat info {};
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_GE(fs::file_size(secret), 64u);
    EXPECT_TRUE(fs::exists(dir.path() / LocalServer::kFolder / LocalServer::kDatabase));
    LocalServer probe(ProcessStarter::System(), dir.path(), TURFSWAP_SERVER, port);
    EXPECT_FALSE(probe.Answers()) << "the game ends the server it started";
}

TEST(OnlineStart, ASecondCopyUsesTheServerAlreadyAnswering) {
    TempFolder dir;
    TestServer server(dir.path());
    Named(dir.path() / "game", "Sami");
    const ProcessResult r =
        Game(dir.path() / "game", "", "TURFSWAP_LOCAL_PORT=" + std::to_string(server.Port()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "Online: using the server on " + server.Address())) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
    EXPECT_FALSE(fs::exists(dir.path() / "game" / LocalServer::kFolder / LocalServer::kSecretFile));
}

TEST(OnlineStart, WithoutANicknameNothingGoesOnline) {
    TempFolder dir;
    TestServer server(dir.path());
    {
        RecordingLog log;
        auto store = SqliteStore::Open(dir.path() / "game" / DataFolder::kStoreFileName, log);
        store->SetInt(Prefs::firstTime, 1);
        store->SetInt(Prefs::TutorialDone, 1);
    }
    const ProcessResult r =
        ProcessRun::Run("env",
                        "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                        "' --headless --frames 200 --data-dir '" +
                            (dir.path() / "game").string() + "' --server " + server.Address(),
                        "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Has(r, "Online:")) << r.err;
    EXPECT_FALSE(Has(r, "Signing in")) << r.err;
}

TEST(OnlineStart, AnAddressThatIsNotOneIsLoggedAndTheGameGoesOn) {
    TempFolder dir;
    Named(dir.path(), "Tove");
    const ProcessResult r = ProcessRun::Run("env",
                                            "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                                            "' --headless --frames 100 --data-dir '" +
                                                dir.path().string() + "' --server 127.0.0.1:99999",
                                            "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "not a server address")) << r.err;
    EXPECT_TRUE(Has(r, "Start: the campaign map")) << r.err;
}

}  // namespace
}  // namespace turfswap::test
