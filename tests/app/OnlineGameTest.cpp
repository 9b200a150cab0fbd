// The game's online play as processes: a turfswap-server on 127.0.0.1 with
// a throwaway store, and headless games that sign in, look for a match and
// play it by the computer. Two games find each other for a 9 x 9 board and
// play one match whose moves and final board are the same in both match
// logs, the result counted once, which a fresh sign-in reads back; a game
// killed in the middle of the match and started again on its data folder
// comes back to the room and the match finishes the same on both sides; a
// game alone gets a filler match after the wait and its result reaches the
// backend.
#include "app/load/FreePort.h"
#include "match/MatchLog.h"
#include "platform/net/BackendClient.h"
#include "platform/net/NetLoop.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SqliteStore.h"
#include "protocol/BackendWire.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace turfswap::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(150);

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A child process of the test, its output in files; ended when the object goes.
class Child {
public:
    Child(std::vector<std::string> args, const std::filesystem::path& out, const std::filesystem::path& err,
          const std::string& secret = {}) {
        pid_ = fork();
        if (pid_ != 0) return;
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        if (!secret.empty()) setenv("TURFSWAP_TOKEN_SECRET", secret.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~Child() { Kill(SIGTERM); }
    // Ends the process with the signal and waits for it.
    void Kill(int signal) {
        if (pid_ <= 0) return;
        kill(pid_, signal);
        kill(pid_, SIGCONT);  // a frozen process takes the signal only once it runs again
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Stops the process where it is (its connections stay open), to be killed later.
    void Freeze() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the process to end; its exit status, -1 when it did not end in time.
    int Wait(Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

bool Answers(std::uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds patience) {
    const auto deadline = Clock::now() + patience;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The moves and the result of a match log, without their frames and times.
std::vector<std::string> MovesAndResult(const std::string& log) {
    std::string error;
    const auto lines = MatchLog::Read(log, &error);
    EXPECT_TRUE(lines) << error;
    std::vector<std::string> out;
    if (!lines) return out;
    for (const MatchLog::Line& line : *lines) {
        if (line.event != "move" && line.event != "result" && line.event != "desync") continue;
        std::string text = line.event;
        for (const std::string& word : line.words) text += " " + word;
        out.push_back(text);
    }
    return out;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The lines of a match log that are moves, read as they are written (the last may be cut).
size_t MovesWritten(const std::string& log) {
    size_t n = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(" move ") != std::string::npos) ++n;
    return n;
}

// The device id a game's data folder signs in with.
std::string DeviceOf(const std::filesystem::path& folder) {
    RecordingLog log;
    std::string device;
    if (auto store = SqliteStore::Open(DataFolder::StoreFile(folder), log))
        device = store->GetString("onlinedevice");
    if (device.empty()) std::getline(std::ifstream(folder / "device-id"), device);
    return device;
}

class OnlineGame : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = load::FreePort();
        // A headless game plays far faster than a person: the least time a filler match's
        // moves take, against farming, is set down for it.
        server_ = std::make_unique<Child>(
            std::vector<std::string>{TURFSWAP_SERVER, "--host", "127.0.0.1", "--port", std::to_string(port_),
                                     "--db", (dir_.path() / "server.db").string(), "--log-level", "warn",
                                     "--filler-move-ms", "1"},
            dir_.path() / "server.out", dir_.path() / "server.err", std::string(48, 's'));
        ASSERT_TRUE(WaitFor([&] { return Answers(port_); }, std::chrono::seconds(10)))
            << Read(dir_.path() / "server.err");
    }
    // A headless game that looks for an N x N match and plays it by the computer, its output
    // under `name`, its data in the folder `data` (default: `name`).
    std::unique_ptr<Child> Game(const std::string& name, int size, bool filler,
                                const std::string& data = {}) {
        std::vector<std::string> args{TURFSWAP_GAME,
                                      "--headless",
                                      "--width",
                                      "180",
                                      "--height",
                                      "320",
                                      "--frames",
                                      "400000",
                                      "--autoplay",
                                      "--online",
                                      std::to_string(size),
                                      "--server",
                                      "127.0.0.1:" + std::to_string(port_),
                                      "--data-dir",
                                      (dir_.path() / (data.empty() ? name : data)).string(),
                                      "--match-log",
                                      "-"};
        if (!filler) args.push_back("--no-filler");
        return std::make_unique<Child>(args, Out(name), Err(name));
    }
    std::filesystem::path Out(const std::string& name) const { return dir_.path() / (name + ".out"); }
    std::filesystem::path Err(const std::string& name) const { return dir_.path() / (name + ".err"); }
    // A fresh sign-in with the device of a data folder: its records as the backend keeps them,
    // "elo/wins/losses".
    std::string Records(const std::string& data) {
        const std::string device = DeviceOf(dir_.path() / data);
        EXPECT_FALSE(device.empty()) << data;
        NetLoop loop;
        BackendClient backend(loop, "127.0.0.1", port_);
        std::string records, failure;
        backend.LoginWithCustomId(
            device, false,
            [&](const std::string&) {
                backend.ExecuteCloudFunction(
                    BackendWire::Function::kGetOwnRecords, nlohmann::json::object(), false,
                    [&](const CloudResult& r) {
                        records = r.result.value(BackendWire::Key::kMessageValue, std::string("?"));
                    },
                    [&](const BackendError& e) { failure = e.Report(); });
            },
            [&](const BackendError& e) { failure = e.Report(); });
        WaitFor(
            [&] {
                backend.Poll();
                return !records.empty() || !failure.empty();
            },
            std::chrono::seconds(10));
        EXPECT_EQ(failure, "");
        return records;
    }

    // Two games that meet for a 9 x 9 board: the second looks once the first waits in its
    // room, so that it finds that room.
    void StartTwo(std::unique_ptr<Child>& first, std::unique_ptr<Child>& second) {
        first = Game("first", 9, false);
        ASSERT_TRUE(WaitFor([&] { return Read(Err("first")).find("Joined room") != std::string::npos; },
                            std::chrono::seconds(20)))
            << Read(Err("first"));
        second = Game("second", 9, false);
    }
    // The match that ended with `moves` was counted once, from the room's board: both declared
    // (again, while the room's board had not decided yet) and each heard its record back (in
    // `errors`), and a fresh sign-in on each data folder reads the new records back.
    void ExpectCountedOnce(const std::string& errors, const std::vector<std::string>& moves) {
        EXPECT_EQ(Count(errors, "declareResult failed"), 0u) << errors;
        EXPECT_EQ(Count(errors, "declareResult: 1216/1/0"), 1u) << errors;
        EXPECT_EQ(Count(errors, "declareResult: 1184/0/1"), 1u) << errors;
        const bool firstWon = !moves.empty() && moves.back().rfind("result 1", 0) == 0;
        EXPECT_EQ(Records("first"), firstWon ? "1216/1/0" : "1184/0/1");
        EXPECT_EQ(Records("second"), firstWon ? "1184/0/1" : "1216/1/0");
    }

    TempFolder dir_;
    std::uint16_t port_ = 0;
    std::unique_ptr<Child> server_;
};

TEST_F(OnlineGame, TwoGamesFindEachOtherAndPlayTheSameMatch) {
    std::unique_ptr<Child> first, second;
    ASSERT_NO_FATAL_FAILURE(StartTwo(first, second));
    const auto deadline = Clock::now() + kPatience;
    EXPECT_EQ(first->Wait(deadline), 0) << Read(Err("first"));
    EXPECT_EQ(second->Wait(deadline), 0) << Read(Err("second"));

    const std::vector<std::string> a = MovesAndResult(Read(Out("first")));
    const std::vector<std::string> b = MovesAndResult(Read(Out("second")));
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.back().rfind("result ", 0), 0u) << a.back();
    EXPECT_EQ(a, b) << "the same moves, the same result and the same final board";
    EXPECT_EQ(Read(Out("first")).find("setup level -1 size 9x9"), Read(Out("first")).find("setup"));
    const std::string errors = Read(Err("first")) + Read(Err("second"));
    ExpectCountedOnce(errors, a);
    EXPECT_EQ(Count(errors, "Desync"), 0u);
    // Player numbers come from the room: the one who waited is player 1.
    EXPECT_NE(Read(Err("first")).find("the local player is 1"), std::string::npos);
    EXPECT_NE(Read(Err("second")).find("the local player is 2"), std::string::npos);
}

TEST_F(OnlineGame, AGameKilledMidMatchComesBackAndTheMatchFinishesTheSame) {
    std::unique_ptr<Child> first, second;
    ASSERT_NO_FATAL_FAILURE(StartTwo(first, second));
    // Some moves in, right after its own move, the first game (player 1, the master) stops dead
    // with its connection open, so the room still counts it as there: the second makes its
    // move, the turn completes with the master's client not beginning the next one, and only
    // then is the first killed. The game that comes back must begin that turn itself.
    ASSERT_TRUE(WaitFor([&] { return MovesWritten(Read(Out("first"))) >= 3; }, std::chrono::seconds(60)))
        << Read(Err("first"));
    first->Freeze();
    const size_t before = MovesWritten(Read(Out("first")));
    ASSERT_EQ(Read(Out("first")).find(" result "), std::string::npos) << "ended before the match did";
    ASSERT_TRUE(WaitFor([&] { return MovesWritten(Read(Out("second"))) >= before + before % 2; },
                        std::chrono::seconds(60)))
        << Read(Err("second"));
    first->Kill(SIGKILL);
    // Started again on the same data folder, well within the room's time-to-live.
    auto again = Game("again", 9, false, "first");
    const auto deadline = Clock::now() + kPatience;
    EXPECT_EQ(again->Wait(deadline), 0) << Read(Err("again"));
    EXPECT_EQ(second->Wait(deadline), 0) << Read(Err("second"));

    const std::string back = Read(Err("again"));
    EXPECT_NE(back.find("Coming back to the match's room"), std::string::npos) << back;
    EXPECT_NE(back.find("Back in the room at turn"), std::string::npos) << back;
    EXPECT_EQ(back.find("OnRelayRandomJoinFailed"), std::string::npos) << "no new search";
    // The game that came back made the whole match on its board: the same moves, the same
    // result and final board as the one that stayed.
    const std::vector<std::string> a = MovesAndResult(Read(Out("again")));
    const std::vector<std::string> b = MovesAndResult(Read(Out("second")));
    ASSERT_GE(a.size(), before + 1);
    EXPECT_EQ(a.back().rfind("result ", 0), 0u) << a.back();
    EXPECT_EQ(a, b);
    const std::string errors = back + Read(Err("second"));
    EXPECT_EQ(Count(errors, "Desync"), 0u) << errors;
    EXPECT_EQ(Count(errors, "refused our move"), 0u) << errors;
    ExpectCountedOnce(errors, a);
}

TEST_F(OnlineGame, AGameAloneGetsAFillerMatchAfterTheWait) {
    auto alone = Game("alone", 7, true);
    EXPECT_EQ(alone->Wait(Clock::now() + kPatience), 0) << Read(Err("alone"));
    const std::string log = Read(Err("alone"));
    EXPECT_NE(log.find("Joined room"), std::string::npos) << log;
    EXPECT_NE(log.find("filler True"), std::string::npos) << log;
    const std::vector<std::string> moves = MovesAndResult(Read(Out("alone")));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().rfind("result ", 0), 0u) << moves.back();
    // The filler match counts for this player alone: a record, not an error.
    const size_t declared = log.find("declareResult: ");
    ASSERT_NE(declared, std::string::npos) << log;
    EXPECT_NE(log.substr(declared, 40).find('/'), std::string::npos) << log.substr(declared, 80);
}

}  // namespace
}  // namespace turfswap::test
