// The game as a process going online once the map is up, against a real
// turfswap-server on 127.0.0.1: with --server it signs a fresh data folder in
// as a new player under the stored nickname, reaches every readiness step and
// lands on the leaderboard with its own records stored; a changed "version"
// is logged for the update panel (the server named by its host name); with no address it starts a server of
// its own (its secret in the data folder, readable by the player alone), which outlives it for the other
// copies and ends itself once idle, or uses the one already answering on the port.
#include "app/load/FreePort.h"
#include "app/paths/ProfileFolder.h"
#include "platform/net/BackendClient.h"
#include "platform/net/LocalServer.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "profile/Prefs.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Runs the built game as a child process on a prepared data folder and judges it from outside: by
// its exit status, the lines on its stderr, and the files and stored values it leaves. Named()
// fills the store before a run, Game() or ProcessRun carries the run to its end, and Has()
// searches the captured log; GroupedGame serves the case where the game has to be interrupted
// midway. The server is either a TestServer started first or one the game starts itself, and a
// LocalServer on the same port is used as a probe to ask whether it answers. Each test has its own
// temporary folder, so the tests share no stored state.
extern char** environ;

namespace turfswap::test {
namespace {

namespace fs = std::filesystem;

// A server of the test's own on a free port.
class TestServer {
public:
    // Starts the server and blocks until it answers, so a test can point a game at Port() as soon
    // as the object exists. The extra arguments are appended after the fixed ones.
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
        // ASSERT_ macros return from the function, which gtest does not support in a constructor,
        // so a failed start is recorded with EXPECT_ and construction goes on.
        EXPECT_TRUE(process_) << error;
        LocalServer probe(ProcessStarter::System(), folder, TURFSWAP_SERVER, port_);
        // Up to 500 tries with 10 ms between them, about 5 s; the check after the loop tells an
        // answer from a timeout.
        for (int i = 0; i < 500 && !probe.Answers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(probe.Answers());
    }
    std::uint16_t Port() const { return port_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    std::uint16_t port_;
    // Released with this object. The tests declare their TempFolder before the TestServer, so this
    // handle goes before the folder that holds the database and the log.
    std::unique_ptr<StartedProcess> process_;
};

// A data folder past the terms, the tutorial and the welcome.
void Named(const fs::path& folder, const std::string& nickname) {
    RecordingLog log;
    // Some callers pass a folder nothing has created yet, such as dir/game, so Open is relied on
    // to make it. The store is local and out of scope before the caller starts the game on the
    // same file.
    auto store = SqliteStore::Open(folder / DataFolder::kStoreFileName, log);
    store->SetInt(Prefs::firstTime, 1);
    store->SetInt(Prefs::TutorialDone, 1);
    store->SetString(Prefs::OwnNickName, nickname);
}

// Runs the game until it is online, with 20000 frames as the upper bound, and returns once it has
// exited. The environment is a list of NAME=value words for env, so it must stand before the
// program; it and the arguments are inserted unquoted, while the folder is put in single quotes
// and must not contain one. Callers look for the "connected" line as well as the status.
ProcessResult Game(const fs::path& folder, const std::string& arguments,
                   const std::string& environment = "") {
    return ProcessRun::Run("env",
                           "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + environment +
                               " '" TURFSWAP_GAME "' --headless --frames 20000 --until-online --data-dir '" +
                               folder.string() + "' " + arguments,
                           "");
}

// A plain substring search over the whole stderr, so a fragment such as ", us " or a bare prefix
// such as "Online:" works too.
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
    // This server runs without --title-version, so the version notice has to be absent; the next
    // test sets the option and expects it.
    EXPECT_FALSE(Has(r, "is not the current one")) << r.err;
    {
        RecordingLog log;
        auto store = SqliteStore::Open(game / DataFolder::kStoreFileName, log);
        EXPECT_FALSE(store->GetString(Prefs::backendId).empty());
        // The starting Elo; the position below is 1 because the server's database is new and Pippa
        // is the first player in it.
        EXPECT_EQ(store->GetInt(Prefs::OwnElo), 1200);
        EXPECT_EQ(store->GetInt(Prefs::OwnBoardPosition), 1);
        EXPECT_EQ(store->GetString(Prefs::OwnNickName), "Pippa");
    }
    // Another player sees Pippa at the top of the board.
    NetLoop loop(1);
    BackendClient other(loop, "127.0.0.1", server.Port());
    std::vector<LeaderboardEntry> top;
    bool done = false;
    // The calls are asynchronous: the leaderboard is requested from inside the login's success
    // callback, so it is sent only once the login has gone through. The callbacks write to top and
    // done, which stay in scope while the loop below polls.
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
        // The client makes progress through Poll(); without it the wait would run out with no
        // callback delivered.
        other.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Guards top[0] below and also catches a timeout, which leaves the list empty without any
    // error callback.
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

// The game in a process group of its own, as a shell starts it, with more variables set.
class GroupedGame {
public:
    // Returns as soon as the game is spawned, unlike Game(), so the test can act while it runs.
    // The folder must already exist, because game.log is opened in it for the child.
    GroupedGame(const fs::path& folder, const std::vector<std::string>& variables) {
        std::vector<std::string> args{TURFSWAP_GAME,    "--headless", "--frames",     "20000",
                                      "--until-online", "--data-dir", folder.string()};
        std::vector<std::string> env{"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.insert(env.end(), variables.begin(), variables.end());
        // Pointers are taken only now that both string vectors are complete: a later push_back
        // could reallocate and move the strings, leaving the pointers dangling.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        // posix_spawn finds the end of both arrays by a null pointer.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (folder / "game.log").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose id is the child's own pid. That lets Interrupt() signal
        // the group by -pid_ without reaching the test process.
        posix_spawnattr_setpgroup(&attributes, 0);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), envp.data()), 0);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&files);
    }
    // Ends the game also when a failed ASSERT_ leaves the test early; after an explicit
    // Interrupt() it does nothing.
    ~GroupedGame() { Interrupt(); }
    // Ctrl-C at a terminal: SIGINT to the whole process group; waits for the game.
    void Interrupt() {
        // Makes a second call harmless. With pid_ at -1, kill(-pid_) would signal process 1 and
        // waitpid(-1) would wait for any child of the test.
        if (pid_ <= 0) return;
        // The negative pid addresses the group, so a server the game had started in its own group
        // would get the signal too.
        kill(-pid_, SIGINT);
        // Blocks until the game has exited and reaps it, so whatever still answers afterwards is
        // not the game.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// A plain client connection to the port, open until it goes.
class HeldConnection {
public:
    explicit HeldConnection(std::uint16_t port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        // A failure, including a socket that could not be made, is only recorded here, and the
        // test asserts on Open().
        open_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing the socket is what lets the server see this client leave.
    ~HeldConnection() { close(fd_); }
    bool Open() const { return open_; }

private:
    int fd_;
    // The outcome of connect() alone; it does not change if the server closes the connection
    // later.
    bool open_ = false;
};

// Polls `done` for up to `seconds`.
template <class Done>
bool Eventually(Done done, int seconds = 20) {
    // 50 checks a second with 20 ms between them: the default 20 s gives 1000 checks, plus
    // whatever time done() itself takes.
    for (int i = 0; i < seconds * 50; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check, for a condition that came true during the final sleep.
    return done();
}

TEST(OnlineStart, TheOwnServerOutlivesItsStarterWhileAClientIsConnectedAndEndsOnceIdle) {
    TempFolder dir;
    const std::uint16_t port = load::FreePort();
    Named(dir.path(), "Rosa");
    LocalServer probe(ProcessStarter::System(), dir.path(), TURFSWAP_SERVER, port);
    std::optional<HeldConnection> other;
    {
        // No --server is passed, so the game has to start a server itself, on the chosen port and
        // with an idle limit of 2 s.
        GroupedGame game(dir.path(), {"TURFSWAP_LOCAL_PORT=" + std::to_string(port),
                                      std::string(LocalServer::kIdleExitVariable) + "=2"});
        ASSERT_TRUE(Eventually([&] { return probe.Answers(); })) << "the game starts its own server";
        // Connected before the game is interrupted, so that the server is not left without a
        // client when its starter goes.
        other.emplace(port);
        ASSERT_TRUE(other->Open());
        game.Interrupt();
    }
    // Longer than the 2 s idle limit: a server that ignored the held connection would have ended
    // by now.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(probe.Answers()) << "the starter is gone, another client is connected";
    other.reset();
    // The probe asks about every 20 ms, far more often than the idle limit, so the test also
    // relies on these checks not keeping the server alive.
    EXPECT_TRUE(Eventually([&] { return !probe.Answers(); })) << "idle for 2 s, the server ends itself";
    const fs::path secret = dir.path() / LocalServer::kFolder / LocalServer::kSecretFile;
    struct stat info {};
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; 0600 leaves read and write to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_GE(fs::file_size(secret), 64u);
    EXPECT_TRUE(fs::exists(dir.path() / LocalServer::kFolder / LocalServer::kDatabase));
}

TEST(OnlineStart, TheOwnServerSignsInAndIsLeftToEndItself) {
    TempFolder dir;
    const std::uint16_t port = load::FreePort();
    Named(dir.path(), "Rosa");
    const ProcessResult r =
        Game(dir.path(), "",
             "TURFSWAP_LOCAL_PORT=" + std::to_string(port) + " " + LocalServer::kIdleExitVariable + "=1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "Online: started our own server on 127.0.0.1:" + std::to_string(port))) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
    LocalServer probe(ProcessStarter::System(), dir.path(), TURFSWAP_SERVER, port);
    // Game() has returned, so the game is gone and no client holds the server any longer.
    EXPECT_TRUE(Eventually([&] { return !probe.Answers(); })) << "idle for 1 s, the server ends itself";
}

// A second copy on the data folder another copy holds is a player of its own, in a numbered
// profile (its own terms, tutorial, nickname and device), on the data folder's own server.
TEST(OnlineStart, ASecondCopyOnTheSameFolderIsAPlayerOfItsOwnOnTheSharedServer) {
    TempFolder dir;
    const fs::path copy = dir.path() / ProfileFolder::kCopies / "2";
    Named(dir.path(), "Una");
    // The test itself plays the first copy by holding the folder's lock. It must last through both
    // runs below, or the game would take the main folder and not copy 2.
    FolderLock first = FolderLock::Take(dir.path());
    ASSERT_TRUE(first.Taken());
    {
        // A short run without --until-online: the new profile has no nickname yet, and 30 frames
        // are enough to create it.
        const ProcessResult r = ProcessRun::Run("env",
                                                "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                                                "' --headless --frames 30 --data-dir '" +
                                                    dir.path().string() + "'",
                                                "");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r, "plays as copy 2 in " + copy.string())) << r.err;
        RecordingLog log;
        // 0 although Named() stored 1 in the main folder, so the new profile takes nothing over
        // from it.
        EXPECT_EQ(SqliteStore::Open(copy / DataFolder::kStoreFileName, log)->GetInt(Prefs::firstTime), 0)
            << "the terms wait for the new player";
        EXPECT_EQ(
            SqliteStore::Open(dir.path() / DataFolder::kStoreFileName, log)->GetString(Prefs::OwnNickName),
            "Una");
    }
    // Gives the profile made by the first run what it needs to go online. The next run gets the
    // same --data-dir and lands in copy 2 again, since the lock is still held.
    Named(copy, "Vic");
    const std::uint16_t port = load::FreePort();
    const ProcessResult r =
        Game(dir.path(), "",
             "TURFSWAP_LOCAL_PORT=" + std::to_string(port) + " " + LocalServer::kIdleExitVariable + "=1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "Online: started our own server on 127.0.0.1:" + std::to_string(port))) << r.err;
    EXPECT_TRUE(Has(r, "Online: connected; the run ends")) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / LocalServer::kFolder / LocalServer::kSecretFile));
    EXPECT_FALSE(fs::exists(copy / LocalServer::kFolder)) << "one server for the data folder";
    EXPECT_TRUE(fs::exists(copy / "device-id"));
    EXPECT_FALSE(fs::exists(dir.path() / "device-id")) << "the first copy's device is not used";
    LocalServer probe(ProcessStarter::System(), dir.path(), TURFSWAP_SERVER, port);
    EXPECT_TRUE(Eventually([&] { return !probe.Answers(); }));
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
    // A game that starts its own server leaves a secret in this place, so its absence shows that
    // none was started.
    EXPECT_FALSE(fs::exists(dir.path() / "game" / LocalServer::kFolder / LocalServer::kSecretFile));
}

TEST(OnlineStart, WithoutANicknameNothingGoesOnline) {
    TempFolder dir;
    TestServer server(dir.path());
    {
        // The same values as Named() stores, without the nickname, so that the nickname is the
        // only thing lacking.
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
    // The prefix shared by the lines for a named, a started, a used and a connected server, so one
    // search rules them all out.
    EXPECT_FALSE(Has(r, "Online:")) << r.err;
    EXPECT_FALSE(Has(r, "Signing in")) << r.err;
}

// The welcome asks the server the online side will use for its regions; with none answering it
// keeps the pinned region.
TEST(OnlineStart, TheWelcomeListsTheRegionsOfTheServer) {
    TempFolder dir;
    TestServer server(dir.path(), {"--regions", "eu,us"});
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up);
        // A folder for each pass, so the second one meets a welcome that has not been shown, with
        // no nickname stored.
        const fs::path game = dir.path() / (up ? "up" : "down");
        {
            RecordingLog log;
            auto store = SqliteStore::Open(game / DataFolder::kStoreFileName, log);
            store->SetInt(Prefs::firstTime, 1);
            store->SetInt(Prefs::TutorialDone, 1);
        }
        // For the second pass, a free port with nothing started on it stands for a server that
        // does not answer.
        const std::string address = up ? server.Address() : "127.0.0.1:" + std::to_string(load::FreePort());
        const ProcessResult r = ProcessRun::Run("env",
                                                "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                                                "' --headless --frames 3000 --data-dir '" +
                                                    game.string() + "' --server " + address,
                                                "");
        ASSERT_EQ(r.status, 0) << r.err;
        if (up) {
            EXPECT_TRUE(Has(r, "Welcome: the regions eu ")) << r.err;
            EXPECT_TRUE(Has(r, ", us ")) << r.err;
        } else {
            EXPECT_TRUE(Has(r, "Welcome: no regions, the pinned one alone")) << r.err;
        }
    }
}

TEST(OnlineStart, AnAddressThatIsNotOneIsLoggedAndTheGameGoesOn) {
    TempFolder dir;
    Named(dir.path(), "Tove");
    // 99999 is above 65535, the highest port number, so the address is well formed but cannot be
    // used.
    const ProcessResult r = ProcessRun::Run("env",
                                            "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '" TURFSWAP_GAME
                                            "' --headless --frames 100 --data-dir '" +
                                                dir.path().string() + "' --server 127.0.0.1:99999",
                                            "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r, "not a server address")) << r.err;
    // Reaching the home window shows that the start went on after the address was refused.
    EXPECT_TRUE(Has(r, "Start: the home window")) << r.err;  // no window lock is stored here
}

}  // namespace
}  // namespace turfswap::test
