// The match's analytics and their sender, over a scripted backend
// connection: events made before any sender exists and while the server
// does not answer wait in the data folder's file, outlive a restart of the
// game, and reach the backend once each, in order, when it answers again;
// nothing goes out before sign-in; a batch the backend refuses as malformed
// is dropped, other failures keep it; a file torn by a crash or damaged
// loses only what is unreadable; with no data folder nothing is written.
#include "meta/AnalyticsSender.h"
#include "meta/EventQueue.h"
#include "platform/net/BackendClient.h"
#include "tests/support/RecordingLog.h"
#include "tests/support/ScriptedNet.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace turfswap::test {
namespace {

using Json = nlohmann::json;

constexpr const char* kDown = "connection refused";
constexpr const char* kLogin =
    R"({"playerId":"p1","sessionTicket":"session.p1","newlyCreated":true,"displayName":""})";

struct SenderFixture : ::testing::Test {
    std::shared_ptr<ScriptedHttp> http = std::make_shared<ScriptedHttp>();
    BackendClient backend{http};
    RecordingLog log;
    TempFolder dir;

    void SignIn() {
        http->next.push_back({200, kLogin});
        backend.LoginWithCustomId("device", true, nullptr, nullptr);
        backend.Poll();
        ASSERT_TRUE(backend.IsLoggedIn());
    }
    void ServerDown() {
        http->status = 0;
        http->body = kDown;
    }
    void ServerUp() {
        http->status = 200;
        http->body = R"({"stored":1})";
    }
    // The data folder's queue, made once per run of the game; then the online side's sender on it.
    EventQueue& Queue() {
        if (!waiting) waiting.emplace(File(), log);
        return *waiting;
    }
    std::unique_ptr<AnalyticsSender> MakeSender() {
        auto s = std::make_unique<AnalyticsSender>(backend, Queue(), log);
        s->batchSize = 2;
        s->flushSeconds = 5;
        return s;
    }
    // The game ends: the sender goes, then the queue.
    void Restart(std::unique_ptr<AnalyticsSender>& sender) {
        sender.reset();
        waiting.reset();
    }
    // Replies in until nothing more is asked.
    void Settle() {
        for (std::size_t asked = SIZE_MAX; asked != http->paths.size();) {
            asked = http->paths.size();
            backend.Poll();
        }
    }
    // The events of every WriteEvents request from `from` on, as (seq, name, value, status).
    std::vector<ProgressEvent> Sent(std::size_t from = 0) const {
        std::vector<ProgressEvent> out;
        for (std::size_t i = from; i < http->paths.size(); ++i) {
            if (http->paths[i] != "/api/WriteEvents") continue;
            const Json body = Json::parse(http->bodies[i]);
            for (const auto& e : body["events"])
                out.push_back({e["seq"], e["name"], e["value"], e["status"]});
        }
        return out;
    }
    std::vector<std::string> Installs() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < http->paths.size(); ++i)
            if (http->paths[i] == "/api/WriteEvents") out.push_back(Json::parse(http->bodies[i])["install"]);
        return out;
    }
    std::filesystem::path File() const { return dir.path() / EventQueue::kFile; }

    std::optional<EventQueue> waiting;
};

TEST_F(SenderFixture, EventsWaitOnDiskWhileTheServerIsDownAndArriveOnceInOrderAfterARestart) {
    const std::vector<ProgressEvent> made = {{0, "StartLevel", 3, "start"},
                                             {1, "DefaultProgressionPipe", 7, "complete"},
                                             {2, "FailLevel", 3, "fail"},
                                             {3, "OnlineQueued", 1, "complete"}};
    // Before any online side: the events are logged and kept on disk.
    Queue().Event("StartLevel", 3);
    Queue().Progression(7);
    EXPECT_TRUE(log.Has("analytics StartLevel 3"));
    EXPECT_TRUE(log.Has("analytics progression 7"));
    waiting.reset();  // the game ends
    ASSERT_TRUE(std::filesystem::exists(File()));

    SignIn();
    ServerDown();
    std::unique_ptr<AnalyticsSender> sender = MakeSender();
    EXPECT_TRUE(log.Has("analytics: 2 events wait to be sent"));
    sender->Update(0);  // what waits from an earlier run goes at once, and fails
    Settle();
    Queue().Event("FailLevel", 3);
    Queue().Event("OnlineQueued", 1);
    sender->Update(0);  // a new full batch: a try, which fails too
    Settle();
    EXPECT_EQ(Installs().size(), 2u) << "two tries";
    const std::size_t tries = http->paths.size();
    sender->Update(0);
    sender->Update(0);
    EXPECT_EQ(http->paths.size(), tries) << "no new event, no new try before the interval";
    EXPECT_FALSE(sender->Sending());
    EXPECT_EQ(Queue().Pending(), made);
    EXPECT_TRUE(log.Has("analytics FailLevel 3")) << "the debug log line stays";
    Restart(sender);

    // The game starts again: the waiting events are read back, and go once the server answers.
    sender = MakeSender();
    EXPECT_EQ(sender->Queue().Pending(), made);
    EXPECT_TRUE(log.Has("analytics: 4 events wait to be sent"));
    ServerUp();
    sender->Update(5);
    Settle();
    EXPECT_EQ(Sent(tries), made) << "each once, in order";
    EXPECT_TRUE(sender->Queue().Pending().empty());
    const auto installs = Installs();
    EXPECT_EQ(std::count(installs.begin(), installs.end(), installs.front()),
              static_cast<std::ptrdiff_t>(installs.size()))
        << "one install's numbers, before and after the restart";

    // Numbers go on after the restart: an event made now is never one the backend has.
    Queue().Event("OnlineQueued", 0);
    EXPECT_EQ(sender->Queue().Pending().back().seq, 4);
    Restart(sender);
    EXPECT_EQ(EventQueue(File(), log).NextSequence(), 5);
}

TEST_F(SenderFixture, NothingGoesOutBeforeSignInAndAnAnswerLostOnTheWaySendsTheSameBatchAgain) {
    ServerUp();
    auto sender = MakeSender();
    Queue().Event("StartLevel", -1);
    Queue().Event("OnlineQueued", 0);
    sender->Update(5);
    EXPECT_TRUE(http->paths.empty()) << "not signed in";
    EXPECT_EQ(sender->Queue().Pending().size(), 2u);

    SignIn();
    const std::size_t before = http->paths.size();
    http->next.push_back({0, kDown});  // taken, but the answer never came back
    sender->Update(5);
    Settle();
    EXPECT_EQ(sender->Queue().Pending().size(), 2u);
    sender->Update(5);
    Settle();
    EXPECT_TRUE(sender->Queue().Pending().empty());
    ASSERT_EQ(http->bodies.size(), before + 2);
    EXPECT_EQ(http->bodies[before], http->bodies[before + 1])
        << "the same install and numbers, which the backend keeps once";
}

TEST_F(SenderFixture, RefusedAsMalformedIsDroppedAndOtherFailuresKeepTheBatch) {
    SignIn();
    auto sender = MakeSender();
    struct Case {
        int status;
        const char* body;
        bool kept;
    };
    const Case cases[] = {
        {401, R"({"code":401,"error":"NotAuthenticated","errorMessage":"log in first"})", true},
        {429, R"({"code":429,"error":"TooManyRequests","errorMessage":"later"})", true},
        {500, R"({"code":500,"error":"InternalError","errorMessage":"could not store"})", true},
        {502, "<html>bad gateway</html>", true},
        {200, R"({"unexpected":true})", true},
        {400, R"({"code":400,"error":"InvalidParams","errorMessage":"events[0]: bad"})", false},
    };
    for (const auto& c : cases) {
        Queue().Event("OnlineQueued", c.status);
        http->next.push_back({c.status, c.body});
        sender->Update(5);
        Settle();
        EXPECT_EQ(sender->Queue().Pending().empty(), !c.kept) << c.status << " " << c.body;
        if (c.kept) {
            ServerUp();
            sender->Update(5);
            Settle();
            EXPECT_TRUE(sender->Queue().Pending().empty()) << c.status;
        }
    }
    EXPECT_TRUE(log.HasError("the backend refused 1 events, which are dropped"));
}

TEST_F(SenderFixture, WithNoDataFolderTheEventsWaitInMemoryAndStillGo) {
    EventQueue memory(EventQueue::InMemory{}, log);
    memory.Event("StartLevel", 2);
    memory.Progression(3);
    EXPECT_FALSE(memory.OnDisk());
    EXPECT_TRUE(log.Has("analytics StartLevel 2"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing written";

    SignIn();
    ServerUp();
    AnalyticsSender sender(backend, memory, log);
    sender.Update(0);
    Settle();
    const std::vector<ProgressEvent> want = {{0, "StartLevel", 2, "start"},
                                             {1, "DefaultProgressionPipe", 3, "complete"}};
    EXPECT_EQ(Sent(), want);
    EXPECT_TRUE(memory.Pending().empty());
}

TEST_F(SenderFixture, ATornLastLineIsDroppedAndTheNextEventStillReadsBack) {
    {
        EventQueue queue(File(), log);
        queue.Add("StartLevel", 1, "start");
        queue.Add("FailLevel", 1, "fail");
    }
    // A crash in the middle of an append: the last line is cut short, with no line end.
    std::string text;
    {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    text.resize(text.size() - 8);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
    {
        EventQueue queue(File(), log);
        ASSERT_EQ(queue.Pending().size(), 1u);
        EXPECT_TRUE(log.HasError("dropped a damaged line"));
        queue.Add("OnlineQueued", 5, "complete");
        // The torn event never went out (it is sent only once kept), so its number is free again.
        EXPECT_EQ(queue.Pending().back().seq, 1);
    }
    EventQueue again(File(), log);
    const std::vector<ProgressEvent> want = {{0, "StartLevel", 1, "start"},
                                             {1, "OnlineQueued", 5, "complete"}};
    EXPECT_EQ(again.Pending(), want);
}

TEST_F(SenderFixture, ADamagedFileIsKeptAsideAndANewInstallStarts) {
    std::string install;
    {
        EventQueue queue(File(), log);
        install = queue.Install();
        queue.Add("StartLevel", 1, "start");
    }
    EXPECT_EQ(install.size(), 32u);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "\x01\x02 not our file\n";
    EventQueue queue(File(), log);
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_NE(queue.Install(), install);
    EXPECT_TRUE(log.HasError("damaged"));
    auto aside = File();
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
}

}  // namespace
}  // namespace turfswap::test
