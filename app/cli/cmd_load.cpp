// turfswap-cli load: starts a turfswap-server on 127.0.0.1 pinned to one
// core, signs P simulated pairs in, connects them all, matchmakes them and
// lets some of them play at once, and reports move relay latency beside a
// bare WebSocket echo measured in the same run, logins per second and the
// server's memory per connected client.
//
// The clients run in worker processes (one per board size, so that their
// matchmaking never mixes), each with its own descriptors; the parent runs
// the echo and talks to the workers over pipes, one text line per step.
#include "Command.h"
#include "HttpConnection.h"
#include "NetLoop.h"
#include "RoomMessages.h"
#include "WsConnection.h"
#include "version/Version.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace turfswap::cli {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// RunLoad starts the server, waits until it answers, then forks the workers and drives them
// through login, token, connect, match, play and samples. That order matters, because each step
// uses what the one before it stored: sessions, tokens, connections, rooms, then timings. Inside a
// worker the main thread sends requests and polls atomic counters, network threads run the
// handlers that raise those counters, and a Scheduler thread sends the paced moves. The first
// failure in a worker sets failed_, which releases its waits. During play an Echo in the parent
// gathers the comparison figures, and Stats summarises both sets.
constexpr int kMaxWorkers = 4;  // one board size (6 to 9) each
constexpr int kFirstGridSize = 6;
constexpr int kHttpConnections = 32;  // per worker, for logins and tokens
constexpr int kConnectWindow = 400;   // WebSocket handshakes in flight per worker
constexpr int kEchoClients = 100;
constexpr int kNetThreads = 2;                     // network threads per worker
constexpr auto kSettle = std::chrono::seconds(2);  // before reading the server's memory
// Wait sleeps this long between checks, so the measured time of a step can run about this much
// past its real end.
constexpr auto kPoll = std::chrono::milliseconds(2);

// The defaults ask for more active pairs than there are pairs. RunLoad lowers active to pairs, so
// a plain run lets all 100 pairs play.
struct Options {
    int pairs = 100;
    int moves = 20;
    int active = 1000;
    int intervalMs = 200;
    int seconds = 120;
    int core = 0;
    int workers = 2;
    std::string serverPath;
};

// Steady clock, so a change of the system time cannot distort a latency. The value has no meaning
// as a date; it is used by subtracting two readings taken in the same process.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Runs work at a later time on its own thread (the pace of moves and echoes).
class Scheduler {
public:
    Scheduler() : thread_([this] { Run(); }) {}
    ~Scheduler() {
        {
            std::lock_guard l(m_);
            stop_ = true;
        }
        // Wakes Run even when it is sleeping towards a distant entry. Work still queued is
        // dropped, while work already running is finished before join returns.
        cv_.notify_one();
        thread_.join();
    }
    // Callable from any thread, also from inside scheduled work, because Run lets go of the lock
    // while it executes an entry. Entries due at the same instant keep their order of insertion,
    // as a multimap does.
    void After(std::chrono::milliseconds delay, std::function<void()> work) {
        {
            std::lock_guard l(m_);
            due_.emplace(Clock::now() + delay, std::move(work));
        }
        // The new entry may be due before the one Run is sleeping towards, so Run has to wake and
        // look at the front of the map again.
        cv_.notify_one();
    }

private:
    void Run() {
        std::unique_lock l(m_);
        while (!stop_) {
            if (due_.empty()) {
                cv_.wait(l);
                continue;
            }
            auto first = due_.begin();
            if (first->first > Clock::now()) {
                // Releases the lock while it sleeps, so After can add entries. The key stays valid
                // meanwhile, since adding to a multimap moves no nodes and entries are erased only
                // in Run. Whatever ends the sleep, the loop starts over and checks stop_, the
                // front entry and the time anew.
                cv_.wait_until(l, first->first);
                continue;
            }
            // The work is moved out and its entry erased before the lock is released, so the map
            // is consistent while other threads add to it.
            auto work = std::move(first->second);
            due_.erase(first);
            l.unlock();
            work();
            l.lock();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::multimap<Clock::time_point, std::function<void()>> due_;
    bool stop_ = false;
    // Declared last on purpose: members are built in this order, and the thread starts using the
    // mutex, the condition variable, the map and stop_ as soon as it exists.
    std::thread thread_;
};

// Latency samples in nanoseconds, from any thread.
struct Samples {
    std::mutex m;
    std::vector<std::int64_t> ns;
    void Add(std::int64_t v) {
        std::lock_guard l(m);
        ns.push_back(v);
    }
};

// A pipe line protocol between the parent and a worker.
struct Channel {
    // Both ends must keep to one line per message, so a line may not contain a newline itself.
    FILE* in = nullptr;
    FILE* out = nullptr;
    void Say(const std::string& line) {
        std::fputs((line + "\n").c_str(), out);
        // A stream on a pipe is fully buffered, so without the flush the line would stay here
        // while both sides wait for each other.
        std::fflush(out);
    }
    // Blocks until a newline or the end of the pipe. A closed pipe gives an empty string, which
    // matches no command in Worker::Run and no "ok " reply in RunLoad, so both sides treat it as
    // the end.
    std::string Hear() {
        std::string line;
        for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) line += static_cast<char>(c);
        return line;
    }
};

// Polls on the calling thread. The conditions given to it read atomics that network handlers
// change, so no handler has to signal anyone.
void Wait(const std::function<bool()>& done) {
    while (!done()) std::this_thread::sleep_for(kPoll);
}

// ---------------------------------------------------------------- worker

struct Pair;

// The strings are filled in by the HTTP callbacks on network threads and read by later steps on
// the worker's main thread. Each callback stores them before it raises the counter that the main
// thread waits for, which makes them visible there.
struct Client {
    std::shared_ptr<WsConnection> ws;
    std::string device, playerId, session, token;
    Pair* pair = nullptr;
    bool master = false;
};

// The mutex guards sentAt and moves, which are shared by the scheduler thread that sends moves and
// the network threads that receive events. b stays null until some second client has joined the
// master's room.
struct Pair {
    Client* a = nullptr;  // the master (created the room)
    Client* b = nullptr;
    std::mutex m;
    std::int64_t sentAt = 0;
    int moves = 0;
    bool active = false;
};

class Worker {
public:
    Worker(const Options& o, int index, std::uint16_t port, Channel ch)
        : o_(o), index_(index), port_(port), ch_(ch), gridSize_(kFirstGridSize + index) {}

    void Run() {
        // Cuts the pairs into contiguous shares that differ by at most one and lose none to
        // rounding. With 100 pairs and 3 workers the bounds are 0, 33, 66 and 100, so the shares
        // are 33, 33 and 34.
        int begin = o_.pairs * index_ / o_.workers, end = o_.pairs * (index_ + 1) / o_.workers;
        int pairs = end - begin;
        // Two clients per pair: an even index is a master, an odd one a joiner. Clients and pairs
        // are held by pointer, so the addresses that handlers capture stay fixed.
        clients_.resize(static_cast<std::size_t>(pairs) * 2);
        pairs_.resize(static_cast<std::size_t>(pairs));
        for (int i = 0; i < pairs; ++i) pairs_[i] = std::make_unique<Pair>();
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            clients_[i] = std::make_unique<Client>();
            // The parent's process id sets runs apart, and the worker index and client number set
            // clients apart within a run, so no two clients of a run log in under the same id.
            clients_[i]->device =
                "load-" + std::to_string(getppid()) + "-" + std::to_string(index_) + "-" + std::to_string(i);
        }
        for (int i = 0; i < kHttpConnections; ++i)
            http_.push_back(HttpConnection::Create(loop_, "127.0.0.1", port_));
        // Splits the active pairs the same way as the pairs, capped by what this worker holds.
        // With 5 active pairs and 3 workers the quotas are 1, 2 and 2.
        activeQuota_ = std::max(
            0, std::min(o_.active * (index_ + 1) / o_.workers - o_.active * index_ / o_.workers, pairs));
        while (true) {
            std::string cmd = ch_.Hear();
            if (cmd == "login")
                ch_.Say("ok " + std::to_string(Logins()));
            else if (cmd == "token") {
                ch_.Say("ok " + std::to_string(Tokens()));
                // Http picks a connection by i % http_.size(), so it needs a filled pool; login
                // and token therefore have to come before this point.
                http_.clear();  // the server's descriptors are needed for the room connections
            } else if (cmd == "connect")
                ch_.Say("ok " + std::to_string(Connect()));
            else if (cmd == "match")
                ch_.Say("ok " + std::to_string(Match()));
            else if (cmd == "play")
                ch_.Say("ok " + std::to_string(Play()));
            else if (cmd == "samples")
                SendSamples();
            else
                return;  // "quit" or a closed pipe
        }
    }

private:
    // Sends one request per client without waiting between them, spread round-robin over the pool:
    // with 32 connections, client 32 shares connection 0 with client 0. It returns how many
    // callbacks reported success, which is below the number of clients after a failure.
    int Http(const std::function<void(Client&, HttpConnection&, std::atomic<int>&)>& call) {
        std::atomic<int> ok{0};
        for (std::size_t i = 0; i < clients_.size(); ++i) call(*clients_[i], *http_[i % http_.size()], ok);
        Wait([&] { return ok.load() >= static_cast<int>(clients_.size()) || failed_.load(); });
        return ok.load();
    }

    int Logins() {
        return Http([this](Client& c, HttpConnection& h, std::atomic<int>& ok) {
            h.Post("/api/LoginWithCustomId", Json{{"customId", c.device}, {"createAccount", true}}.dump(), "",
                   [this, &c, &ok](int status, std::string body) {
                       // With exceptions turned off, text that is not JSON gives a discarded
                       // value. That is not an object, so the check below covers it together with
                       // a bad status.
                       Json r = Json::parse(body, nullptr, false);
                       if (status != 200 || !r.is_object()) return Fail("login: " + body);
                       c.playerId = r.value("playerId", "");
                       c.session = r.value("sessionTicket", "");
                       // Raised last, after the fields are stored, because the main thread moves
                       // on to the next step once the count is complete.
                       ++ok;
                   });
        });
    }

    int Tokens() {
        return Http([this](Client& c, HttpConnection& h, std::atomic<int>& ok) {
            // Authenticates with the session ticket that Logins stored for this client. The room
            // token received here is what Connect puts into its hello message.
            h.Post("/api/GetRoomToken", "{}", "Bearer " + c.session,
                   [this, &c, &ok](int status, std::string body) {
                       Json r = Json::parse(body, nullptr, false);
                       if (status != 200 || !r.is_object()) return Fail("token: " + body);
                       c.token = r.value("token", "");
                       ++ok;
                   });
        });
    }

    int Connect() {
        std::atomic<int> welcomed{0}, inFlight{0};
        for (std::size_t i = 0; i < clients_.size(); ++i) {
            // Holds back the next connection while the window is full. A slot is freed by
            // "welcome", so a client counts as in flight until it is signed in and not just until
            // its socket is open.
            Wait([&] { return inFlight.load() < kConnectWindow || failed_.load(); });
            Client& c = *clients_[i];
            // Fixes the role before any event can arrive: OnEvent reads it to tell a room's
            // creator from its joiner.
            c.master = i % 2 == 0;
            ++inFlight;
            WsConnection::Handlers h;
            h.message = [this, &c, &welcomed, &inFlight](std::string text) {
                auto ev = RoomMessages::Read(text);
                if (!ev) return;
                if (ev->name == "welcome") {
                    ++welcomed;
                    --inFlight;
                    return;
                }
                OnEvent(c, *ev);
            };
            h.closed = [this](std::string reason, bool clean) {
                // Once SendSamples has set quitting_, a lost connection is part of the shutdown
                // and is not reported.
                if (!clean && !quitting_) Fail("connection lost: " + reason);
            };
            c.ws = WsConnection::Create(loop_, std::move(h));
            c.ws->Open("127.0.0.1", port_, "/room");
            c.ws->Send(RoomMessages::Hello(kVersion, "us", c.playerId, c.token, "load"));
        }
        Wait([&] { return welcomed.load() >= static_cast<int>(clients_.size()) || failed_.load(); });
        return welcomed.load();
    }

    // Works in two rounds. All masters create their rooms first, and joiners are sent only when
    // those rooms are known; otherwise a joiner could find no free room, or enter one that rooms_
    // does not list yet. The board size in the filter keeps joiners within this worker's rooms.
    int Match() {
        RoomOptions room;
        room.maxPlayers = 2;
        room.playerTtlMs = 60000;
        room.props = {{"gridsize", gridSize_}};
        room.lobbyProps = {"gridsize", "ai"};
        for (std::size_t i = 0; i < clients_.size(); i += 2) {
            // Set before Create is sent, since the "joined" handler files this pointer in rooms_
            // on a network thread. A joiner gets its pair in that handler instead, because which
            // room a random join leads to is not known beforehand.
            clients_[i]->pair = pairs_[i / 2].get();
            clients_[i]->pair->a = clients_[i].get();
            clients_[i]->ws->Send(RoomMessages::Create(room));
        }
        Wait([&] { return roomsMade_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
        for (std::size_t i = 1; i < clients_.size(); i += 2)
            clients_[i]->ws->Send(RoomMessages::JoinRandom({{"gridsize", gridSize_}}, 2));
        Wait([&] { return paired_.load() >= static_cast<int>(pairs_.size()) || failed_.load(); });
        return paired_.load();
    }

    int Play() {
        std::vector<Pair*> playing;
        {
            std::lock_guard l(roomsMutex_);
            // Goes through the rooms in name order and takes complete pairs until the quota is
            // reached. The others stay connected but idle.
            for (auto& [name, p] : rooms_)
                if (static_cast<int>(playing.size()) < activeQuota_ && p->b) playing.push_back(p);
        }
        // Pairs start at random moments of one interval, so that moves are
        // spread in time as in real play rather than arriving in bursts.
        std::mt19937 rng(static_cast<unsigned>(index_ + 1));
        for (Pair* p : playing) {
            {
                std::lock_guard l(p->m);
                // OnEvent ignores game events of inactive pairs, so the flag is set before the
                // first message that can cause one.
                p->active = true;
            }
            p->a->ws->Send(RoomMessages::MarkFinished(2));
            // An interval of 0 means no pause, and it must not reach the remainder operation.
            auto offset = std::chrono::milliseconds(o_.intervalMs > 0 ? rng() % o_.intervalMs : 0);
            pace_.After(offset, [this, p] { SendMove(*p); });
        }
        Wait([&] { return finished_.load() >= static_cast<int>(playing.size()) || failed_.load(); });
        return failed_.load() ? -1 : finished_.load();
    }

    void SendMove(Pair& p) {
        std::lock_guard l(p.m);
        // Players alternate, the master taking the even moves. Move 7 is sent by b with x = 7 % 5
        // = 2, which gives the data 2, 2, 0, 3, 0. As x + 1 is at most 5, the columns fit even the
        // smallest board of 6.
        Client& mover = p.moves % 2 == 0 ? *p.a : *p.b;
        auto x = static_cast<std::uint8_t>(p.moves % 5);
        // Stamped before the send and under the pair's lock, which the receiving handler also
        // takes, so that handler cannot read the time of the previous move.
        p.sentAt = NowNs();
        mover.ws->Send(RoomMessages::Move({2, x, 0, static_cast<std::uint8_t>(x + 1), 0}, true));
    }

    // Runs on a network thread for every event a client receives.
    void OnEvent(Client& c, const RoomMessages::Event& ev) {
        const std::string& n = ev.name;
        if (n == "joined") {
            std::string name = ev.body["room"].value("name", "");
            if (c.master) {
                // The room is filed under its name before roomsMade_ is raised, so when Match lets
                // the joiners go each of them can find its room here.
                std::lock_guard l(roomsMutex_);
                rooms_[name] = c.pair;
                ++roomsMade_;
                return;
            }
            Pair* p = nullptr;
            {
                std::lock_guard l(roomsMutex_);
                auto it = rooms_.find(name);
                if (it == rooms_.end()) return Fail("joined a room of no pair: " + name);
                p = it->second;
            }
            {
                std::lock_guard l(p->m);
                // paired_ is raised only after b is set, so once Match has seen the full count,
                // Play finds both sides of every pair.
                p->b = &c;
            }
            c.pair = p;
            ++paired_;
        } else if (n == "error") {
            Fail("server error: " + ev.body.dump());
        } else if (n == "move" && c.pair && c.pair->active) {
            Pair& p = *c.pair;
            std::lock_guard l(p.m);
            // Keeps the opponent's copy of a move and drops the mover's own. Actor 1 is the
            // master: for its move the test gives true != true on the master's side, so nothing is
            // recorded, and true != false on the other side, so the latency is.
            bool toOther = (ev.body.value("actor", 0) == 1) != c.master;
            if (toOther) relay_.Add(NowNs() - p.sentAt);
        } else if (n == "turnCompleted" && c.master && c.pair && c.pair->active) {
            Pair& p = *c.pair;
            {
                std::lock_guard l(p.m);
                ++p.moves;
                if (p.moves >= o_.moves) {
                    // The pair goes quiet here: with no new turn begun, no further move is
                    // scheduled. With 20 moves, those numbered 0 to 19 have been sent by then.
                    ++finished_;
                    return;
                }
            }
            c.ws->Send(RoomMessages::BeginTurn());
        } else if (n == "turnBegins" && c.master && c.pair && c.pair->active) {
            int turn = ev.body.value("turn", 0);
            // An even turn marks 2 and an odd turn marks 1. Play likewise passes 2 before the
            // opening move, which the master makes.
            c.ws->Send(RoomMessages::MarkFinished(turn % 2 == 0 ? 2 : 1));
            Pair* p = c.pair;
            // The next move waits for the previous turn to complete, so a pair has one move under
            // way at a time and sentAt always belongs to it. The interval is therefore a pause
            // added to the turn's own duration.
            pace_.After(std::chrono::milliseconds(o_.intervalMs), [this, p] { SendMove(*p); });
        }
    }

    void SendSamples() {
        std::lock_guard l(relay_.m);
        // Everything goes on one line, as in "samples 81200 90500". With no samples the line is
        // the bare word, which the parent reads as an empty list.
        std::string line = "samples";
        for (auto v : relay_.ns) line += " " + std::to_string(v);
        ch_.Say(line);
        quitting_ = true;
    }

    void Fail(const std::string& why) {
        // The exchange returns the old value, so just the first cause is printed, not the failures
        // that follow from it. The flag is not reset, so later waits in this worker return at once
        // too.
        if (failed_.exchange(true)) return;
        std::cerr << "load worker " << index_ << ": " << why << "\n";
    }

    const Options& o_;
    int index_;
    std::uint16_t port_;
    Channel ch_;
    int gridSize_;
    NetLoop loop_{kNetThreads};
    Scheduler pace_;
    std::vector<std::shared_ptr<HttpConnection>> http_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    std::mutex roomsMutex_;
    std::map<std::string, Pair*> rooms_;
    std::atomic<int> roomsMade_{0}, paired_{0}, finished_{0};
    int activeQuota_ = 0;
    Samples relay_;
    std::atomic<bool> failed_{false}, quitting_{false};
};

// ---------------------------------------------------------------- parent

std::uint16_t FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Raises the soft limit to the hard one, which needs no privilege. The limit is inherited through
// fork and exec, so RunLoad calls this before it starts the server and the workers; each simulated
// pair holds two sockets on both sides.
void RaiseFileLimit() {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
}

// With exclude false the mask holds just the given core, with exclude true all the others: on 4
// CPUs, core 0 gives {0} or {1, 2, 3}. It applies to the calling thread and is inherited by
// threads and processes created afterwards.
void PinTo(int core, bool exclude) {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 0; i < n; ++i)
        if ((i == core) != exclude) CPU_SET(i, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// The line looks like "VmRSS:   12345 kB". stol skips the blanks after the label and stops before
// the unit, giving 12345. Without such a line the result is -1.
long RssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// CPU seconds the process has used (user and system).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The second field is the program name in parentheses and may itself contain blanks or
    // parentheses, so splitting starts after the last ')'. The first word read is then field 3,
    // which is why the loop counts from 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    // Both times are in clock ticks: 250 user and 50 system ticks at 100 ticks per second make 3.0
    // seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string SiblingServer() {
    // If the link cannot be read the path is empty, and the result is the bare file name, which
    // execv looks up in the current directory and not along PATH.
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "turfswap-server").string();
}

pid_t StartServer(const Options& o, std::uint16_t port, const std::string& dir) {
    std::string secret;
    std::random_device rd;
    // A new random value of 48 hex digits for each run, made before the fork and put into the
    // environment of the child alone.
    for (int i = 0; i < 48; ++i) secret += "0123456789abcdef"[rd() % 16];
    std::vector<std::string> args = {o.serverPath,
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     std::to_string(port),
                                     "--db",
                                     dir + "/load.db",
                                     "--echo",
                                     "1",
                                     "--log-level",
                                     "warn",
                                     "--max-clients",
                                     "1000000",
                                     "--idle-timeout",
                                     "300",
                                     "--login-burst",
                                     "100"};
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TURFSWAP_TOKEN_SECRET", secret.c_str(), 1);  // kept off the command line
        // The affinity mask survives execv, so the server and the threads it starts inherit the
        // single core.
        PinTo(o.core, false);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv has failed. _exit ends the child without running the exit
        // handlers it shares with the parent; the parent then notices through ServerUp.
        std::perror("turfswap-cli load: cannot start the server");
        _exit(127);
    }
    return pid;
}

// Tries up to 200 times with a pause of 50 ms, so it allows at least 10 seconds. Each try waits
// for its callback, so it relies on a failed connection also being reported, with a status that is
// not negative.
bool ServerUp(NetLoop& loop, std::uint16_t port) {
    for (int i = 0; i < 200; ++i) {
        std::atomic<int> status{-1};
        HttpConnection::Create(loop, "127.0.0.1", port)
            ->Post("/api/GetTitleData", "{}", "", [&](int s, std::string) { status = s; });
        Wait([&] { return status.load() >= 0; });
        if (status.load() == 200) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Keeps kEchoClients bare echo round trips going, paced like the moves,
// until destroyed. It owns its network loop so that no handler outlives it.
class Echo {
public:
    Echo(std::uint16_t port, int intervalMs) : interval_(intervalMs) {
        for (int i = 0; i < kEchoClients; ++i) {
            clients_.push_back(std::make_unique<EchoClient>());
            EchoClient* c = clients_.back().get();
            WsConnection::Handlers h;
            // Spreads the first pings over one interval without a random generator. At 200 ms,
            // client 1 starts after 7919 % 200 = 119 ms and client 2 after 38 ms.
            auto offset = std::chrono::milliseconds(intervalMs > 0 ? (i * 7919) % intervalMs : 0);
            h.opened = [this, c, offset] { pace_->After(offset, [this, c] { Ping(*c); }); };
            h.message = [this, c](std::string) {
                // Pings go round from the moment a connection opens, but times are kept only while
                // running is set, so that warm-up stays out of the figures.
                if (running) rtt.Add(NowNs() - c->sentAt.load());
                // The next ping is scheduled by the reply, so a client has one message under way
                // and sentAt belongs to that message.
                pace_->After(std::chrono::milliseconds(interval_), [this, c] { Ping(*c); });
            };
            c->ws = WsConnection::Create(*loop_, std::move(h));
            c->ws->Open("127.0.0.1", port, "/echo");
        }
    }
    ~Echo() {
        stop_ = true;
        pace_.reset();
        for (auto& c : clients_) c->ws.reset();
        loop_.reset();
    }

    std::atomic<bool> running{false};
    Samples rtt;

private:
    struct EchoClient {
        std::shared_ptr<WsConnection> ws;
        // Atomic because it is written on the scheduler thread and read on the network thread.
        std::atomic<std::int64_t> sentAt{0};
    };
    void Ping(EchoClient& c) {
        if (stop_) return;
        c.sentAt.store(NowNs());
        // Shaped like a relayed move, with the same five numbers SendMove produces for x = 1, so
        // that both measurements carry similar payloads.
        c.ws->Send(R"({"ev":"move","actor":1,"turn":12,"data":[2,1,0,2,0],"finished":true,"cached":false})");
    }

    int interval_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<NetLoop> loop_ = std::make_unique<NetLoop>(1);
    std::unique_ptr<Scheduler> pace_ = std::make_unique<Scheduler>();
    std::vector<std::unique_ptr<EchoClient>> clients_;
};

// Takes the samples by value because it sorts them. p99 is handed back in microseconds for the
// ratio in RunLoad, and is 0 when there are no samples.
std::string Stats(std::vector<std::int64_t> ns, double& p99) {
    if (ns.empty()) {
        p99 = 0;
        return "no samples";
    }
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) {
        // The index is q times the count, rounded down and kept inside the list: of 200 samples
        // the median is index 100 and p99 is index 198. Dividing by 1000 turns nanoseconds into
        // microseconds.
        return ns[std::min(ns.size() - 1, static_cast<std::size_t>(q * ns.size()))] / 1000.0;
    };
    p99 = at(0.99);
    std::ostringstream os;
    os.precision(1);
    os << std::fixed << ns.size() << " samples: median " << at(0.5) << " us, p99 " << p99 << " us";
    return os.str();
}

int RunLoad(Options o) {
    if (o.serverPath.empty()) o.serverPath = SiblingServer();
    o.workers = std::clamp(o.workers, 1, kMaxWorkers);
    o.active = std::min(o.active, o.pairs);
    RaiseFileLimit();
    auto dir = std::filesystem::temp_directory_path() / ("turfswap-load-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::uint16_t port = FreePort();
    pid_t server = StartServer(o, port, dir.string());
    // Comes after the server has been forked and before this process starts threads or workers, so
    // the whole client side inherits the mask and stays off the server's core.
    PinTo(o.core, true);

    std::vector<pid_t> workers;
    std::vector<Channel> channels;
    // Stops the workers before the server, so that none is left to report lost connections, and
    // removes the directory last, when the server no longer has its database open.
    auto cleanup = [&] {
        for (auto& ch : channels) ch.Say("quit");
        for (pid_t w : workers) kill(w, SIGTERM);
        for (pid_t w : workers) waitpid(w, nullptr, 0);
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        std::filesystem::remove_all(dir);
    };
    // The whole run is bounded: past the deadline everything is stopped.
    std::atomic<bool> over{false};
    // Checks the flag every 100 ms, so a normal end does not have to sit out the time limit. On
    // expiry it kills the processes itself and leaves with status 3 through _exit, since the main
    // thread may be blocked reading a pipe.
    std::thread watchdog([&] {
        for (int i = 0; i < o.seconds * 10 && !over; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (over) return;
        std::cerr << "turfswap-cli load: stopped after " << o.seconds << " s (--seconds)\n";
        for (pid_t w : workers) kill(w, SIGKILL);
        kill(server, SIGKILL);
        std::filesystem::remove_all(dir);
        _exit(3);
    });
    // Every return from here on has to go through this. The watchdog is joined before cleanup so
    // that it cannot fire halfway through, and destroying a thread that is still joinable would
    // terminate the program.
    auto finish = [&](int code) {
        over = true;
        watchdog.join();
        cleanup();
        return code;
    };

    {
        // Lives in its own block so that its network thread has ended before the workers are
        // forked; fork copies just the calling thread.
        NetLoop probe(1);
        if (!ServerUp(probe, port)) {
            std::cerr << "turfswap-cli load: the server at " << o.serverPath << " did not come up\n";
            return finish(1);
        }
    }
    for (int i = 0; i < o.workers; ++i) {
        // down carries commands to the worker and up carries its replies.
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return finish(1);
        pid_t pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            Worker w(o, i, port, Channel{fdopen(down[0], "r"), fdopen(up[1], "w")});
            w.Run();
            // _exit skips destructors and the usual flushing of streams, so buffered output is
            // written out by hand first.
            std::fflush(nullptr);
            _exit(0);
        }
        close(down[0]);
        // Closed before the next fork, so the worker is the sole holder of this write end. If it
        // dies, Hear sees the end of the pipe instead of blocking.
        close(up[1]);
        workers.push_back(pid);
        channels.push_back(Channel{fdopen(up[0], "r"), fdopen(down[1], "w")});
    }
    // Sends one step to every worker and returns the summed count and the wall time.
    auto step = [&](const std::string& cmd, double& seconds) {
        auto t0 = Clock::now();
        // The command goes to all workers before any reply is read, so they work in parallel and
        // the time covers the slowest one. A reply without "ok " gives -1 and leaves seconds
        // unchanged.
        for (auto& ch : channels) ch.Say(cmd);
        long total = 0;
        for (auto& ch : channels) {
            std::string r = ch.Hear();
            if (r.rfind("ok ", 0) != 0) return -1L;
            total += std::stol(r.substr(3));
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        return total;
    };
    const long clients = 2L * o.pairs;
    std::cout << "server pid " << server << " pinned to core " << o.core << ", port " << port << ", SQLite; "
              << o.pairs << " pairs in " << o.workers << " worker processes\n";
    double s = 0;
    long n = step("login", s);
    // A total below the expected one means some worker failed, and it has already printed the
    // cause. The later steps are checked in the same way against the clients or the pairs.
    if (n != clients) return finish(1);
    std::printf("logins: %ld in %.2f s = %.0f logins/s (account creation on SQLite)\n", n, s, n / s);
    n = step("token", s);
    if (n != clients) return finish(1);
    std::printf("room tokens: %ld in %.2f s = %.0f/s\n", n, s, n / s);

    // Read after the logins and tokens, so their memory is not charged to the connections. A
    // growth of 8192 KB over 200 clients comes out as 41943 bytes each.
    long before = RssKb(server);
    n = step("connect", s);
    if (n != clients) return finish(1);
    std::this_thread::sleep_for(kSettle);
    long after = RssKb(server);
    std::printf(
        "connected and signed in: %ld clients at once in %.2f s; server memory %.1f MB -> %.1f MB = %.0f "
        "bytes per idle client\n",
        n, s, before / 1024.0, after / 1024.0, (after - before) * 1024.0 / n);

    n = step("match", s);
    if (n != o.pairs) return finish(1);
    std::printf(
        "matchmaking: %ld pairs in rooms in %.2f s (the first of a pair creates, the second joins at "
        "random by board size)\n",
        n, s);
    Echo echo(port, o.intervalMs);
    // Gives the echo clients time to connect and settle into their pace before measuring starts.
    // Their load is on the server during play too, so its CPU figure includes them.
    std::this_thread::sleep_for(kSettle);
    echo.running = true;
    double cpuBefore = CpuSeconds(server);
    n = step("play", s);
    double cpu = CpuSeconds(server) - cpuBefore;
    echo.running = false;
    if (n < 0) return finish(1);
    std::printf(
        "play: %ld active pairs played %d moves each in %.2f s (one move per pair every %d ms), the "
        "other %ld pairs idle; the server's core was %.0f%% busy\n",
        n, o.moves, s, o.intervalMs, o.pairs - n, 100.0 * cpu / s);
    std::vector<std::int64_t> relay;
    for (auto& ch : channels) {
        ch.Say("samples");
        // The leading word is read and thrown away, then numbers are taken to the end of the line.
        // The workers' samples are merged before the percentiles are computed, as percentiles of
        // separate lists cannot be combined.
        std::istringstream in(ch.Hear());
        std::string word;
        in >> word;
        for (std::int64_t v; in >> v;) relay.push_back(v);
    }
    double relayP99 = 0, echoP99 = 0;
    std::string relayText = Stats(relay, relayP99);
    std::vector<std::int64_t> echoNs;
    {
        // A reply handler that saw running still set may be adding its sample at this moment,
        // hence the lock around the copy.
        std::lock_guard l(echo.rtt.m);
        echoNs = echo.rtt.ns;
    }
    std::string echoText = Stats(echoNs, echoP99);
    std::cout << "move relay latency (mover sends -> opponent receives): " << relayText << "\n";
    std::cout << "bare WebSocket echo round trip, " << kEchoClients << " clients, same run: " << echoText
              << "\n";
    // Left out when no echo was measured, which would make it a division by zero.
    if (echoP99 > 0) std::printf("relay p99 / echo p99 = %.2f\n", relayP99 / echoP99);
    return finish(0);
}

const CliRegistrar registrar([](CLI::App& root) {
    // Shared with the callback below, because parsing fills the options in after this set-up
    // function has returned.
    auto o = std::make_shared<Options>();
    CLI::App* cmd =
        root.add_subcommand("load", "Load-test a turfswap-server on 127.0.0.1 with simulated pairs");
    cmd->footer(
        "\nStarts turfswap-server (next to this program unless --server is given) on a\n"
        "free port of 127.0.0.1 with a throwaway SQLite file, pinned to --core. P pairs\n"
        "log in, all connect at once, matchmake (the first of each pair creates a room,\n"
        "the second joins at random by board size) and --active of them play M moves\n"
        "through the turn manager. Prints logins per second, server memory per idle\n"
        "client, and the move relay latency beside a bare WebSocket echo measured in\n"
        "the same run. The run stops after --seconds at the latest. This is a\n"
        "measurement, not a test.");
    cmd->add_option("--pairs", o->pairs, "Simulated pairs (two clients each)")->check(CLI::Range(1, 100000));
    cmd->add_option("--moves", o->moves, "Moves each active pair plays")->check(CLI::Range(1, 100000));
    cmd->add_option("--active", o->active, "Pairs that play (the rest stay connected and idle)")
        ->check(CLI::Range(0, 100000));
    cmd->add_option("--interval", o->intervalMs, "Milliseconds between a pair's moves, and between echoes")
        ->check(CLI::Range(0, 60000));
    cmd->add_option("--seconds", o->seconds, "Longest run time")->check(CLI::Range(5, 3600));
    cmd->add_option("--core", o->core, "CPU core the server is pinned to")->check(CLI::Range(0, 1023));
    cmd->add_option("--workers", o->workers, "Client processes (1 to 4, one board size each)")
        ->check(CLI::Range(1, kMaxWorkers));
    cmd->add_option("--server", o->serverPath, "Path of turfswap-server");
    cmd->callback([o] {
        int code = RunLoad(*o);
        // A status of 0 returns normally. The watchdog's status 3 does not pass through here, as
        // it ends the process directly.
        if (code != 0) throw ExitStatus{code};
    });
});

}  // namespace
}  // namespace turfswap::cli
