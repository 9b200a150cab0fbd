/*
 * Keeps in Redis what the nodes must know of each other: players online, where an account is
 * signed in, which node owns a room, which rooms are open to join and which seats a user holds.
 * The public methods hand commands or scripts to a NodeWorker, and results come back through
 * post_. A node counts as live while its node key exists, and the scripts check that key before
 * they rely on an owner, a session or an online count. Each step that reads and then changes
 * shared keys is one Lua script, so no other node can act in between.
 */
#include "server/SharedRooms.h"

#include "server/NodeWorker.h"
#include "server/RedisLink.h"

#include <spdlog/spdlog.h>

namespace turfswap::server {

namespace {
// With a node-ttl of 10000 ms a beat is due every 2000 ms, so one late beat does not make the node
// look dead.
constexpr int kBeatsPerTtl = 5;

// Writes this node's players online, sums those of the live nodes (forgetting
// the dead ones) and takes the players it must let go; the node's own key is
// renewed just before (NodePlace::Alive).
// KEYS: online, replaced:<id>; ARGV: id, players, prefix.
constexpr const char* kBeat = R"(
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
local all = redis.call('HGETALL', KEYS[1])
local others, nodes = 0, 0
for i = 1, #all, 2 do
  if redis.call('EXISTS', ARGV[3] .. 'node:' .. all[i]) == 1 then
    nodes = nodes + 1
    if all[i] ~= ARGV[1] then others = others + (tonumber(all[i + 1]) or 0) end
  else
    redis.call('HDEL', KEYS[1], all[i])
  end
end
local replaced = redis.call('LRANGE', KEYS[2], 0, -1)
redis.call('DEL', KEYS[2])
return {others, nodes, replaced}
)";

// Pops room names until one of another live node comes; this node's own are put back.
// KEYS: open:<matchKey>; ARGV: id, prefix.
constexpr const char* kTake = R"(
local mine = {}
local found = false
for i = 1, redis.call('LLEN', KEYS[1]) do
  local name = redis.call('LPOP', KEYS[1])
  if not name then break end
  local owner = redis.call('HGET', ARGV[2] .. 'room:' .. name, 'node')
  if owner == ARGV[1] then
    table.insert(mine, name)
  elseif owner then
    local address = redis.call('GET', ARGV[2] .. 'node:' .. owner)
    if address then
      found = {name, address}
      break
    end
  end
end
for i = #mine, 1, -1 do redis.call('LPUSH', KEYS[1], mine[i]) end
return found
)";

// KEYS: room:<name>; ARGV: prefix.
constexpr const char* kLocate = R"(
local v = redis.call('HMGET', KEYS[1], 'node', 'region')
if not v[1] then return false end
return {v[1], redis.call('GET', ARGV[1] .. 'node:' .. v[1]) or '', v[2] or ''}
)";

// Forgets the seats in rooms that are gone. KEYS: seats:<userId>; ARGV: prefix.
constexpr const char* kSeats = R"(
for _, room in ipairs(redis.call('SMEMBERS', KEYS[1])) do
  if redis.call('EXISTS', ARGV[1] .. 'room:' .. room) == 0 then redis.call('SREM', KEYS[1], room) end
end
return redis.call('SCARD', KEYS[1])
)";

// The account is signed in here now; the node it was signed in at, when live and another,
// lets it go. KEYS: session:<userId>; ARGV: id, client, prefix, userId.
constexpr const char* kSignIn = R"(
local old = redis.call('GET', KEYS[1])
redis.call('SET', KEYS[1], ARGV[1] .. ':' .. ARGV[2])
if not old then return 0 end
local node, client = string.match(old, '^([^:]+):(.+)$')
if not node or node == ARGV[1] or redis.call('EXISTS', ARGV[3] .. 'node:' .. node) == 0 then return 0 end
redis.call('RPUSH', ARGV[3] .. 'replaced:' .. node, client .. ':' .. ARGV[4])
return 1
)";

// KEYS: session:<userId>; ARGV: id:client.
constexpr const char* kSignOut = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 0
)";

// KEYS: open:<matchKey>...; ARGV: name.
constexpr const char* kRelist = R"(
for _, key in ipairs(KEYS) do
  if not redis.call('LPOS', key, ARGV[1]) then redis.call('RPUSH', key, ARGV[1]) end
end
return 0
)";
}  // namespace

// The worker is made in the body, once the members its callbacks reach through this are
// constructed. The interval is kept at 1 ms or more, since a ttl below 5 would divide to 0.
SharedRooms::SharedRooms(NodePlace place, Post post) : place_(std::move(place)), post_(std::move(post)) {
    worker_ = std::make_unique<NodeWorker>(
        place_.redis, place_.password,
        std::chrono::milliseconds(std::max<std::int64_t>(1, place_.ttlMs / kBeatsPerTtl)),
        [this](RedisLink& link) { Beat(link); }, [this](RedisLink& link) { Farewell(link); });
}

SharedRooms::~SharedRooms() {
    Stop();
}

void SharedRooms::Stop() {
    if (worker_) worker_->Stop();
}

// Posted calls read replaced_ when they run, not when they are queued, and no lock guards it, so
// it belongs to the thread post_ runs work on.
void SharedRooms::OnReplaced(std::function<void(const std::string&, std::uint64_t)> replaced) {
    replaced_ = std::move(replaced);
}

// The node's key must be renewed before the script, which would otherwise find this node dead and
// delete the count it has just written. With online counts a=10, b=7 and c=4 where c is dead, a's
// beat gets 7 others and 2 live nodes, itself included, and c's field is removed.
void SharedRooms::Beat(RedisLink& link) {
    link.Command(place_.Alive());
    RedisReply r = link.Script(kBeat, {place_.Key("online"), place_.Key("replaced", place_.id)},
                               {place_.id, std::to_string(localOnline_.load()), place_.prefix});
    // A reply of another shape leaves the last known numbers standing.
    if (r.elements.size() < 3) return;
    othersOnline_ = r.elements[0].integer;
    liveNodes_ = static_cast<int>(r.elements[1].integer);
    for (const auto& entry : r.elements[2].elements) {
        // Entries are "client:userId" as kSignIn pushes them. Splitting at the first colon keeps a
        // user id with colons whole: "42:x:y" gives client 42 and user "x:y".
        const auto colon = entry.text.find(':');
        if (colon == std::string::npos) continue;
        std::uint64_t client = std::strtoull(entry.text.substr(0, colon).c_str(), nullptr, 10);
        post_([this, client, user = entry.text.substr(colon + 1)] {
            if (replaced_) replaced_(user, client);
        });
    }
}

// Deleting the node's key makes the other nodes' scripts treat it as dead at once, without waiting
// for the expiry. Room hashes are left to run out their own time.
void SharedRooms::Farewell(RedisLink& link) {
    link.Pipeline({{"DEL", place_.Key("node", place_.id)}, {"HDEL", place_.Key("online"), place_.id}});
}

// The script puts "node:client" in the session and, if the old one was at another live node,
// queues the old client for that node, whose next Beat collects it. It splits the old value at the
// first colon, so node ids must not contain one.
void SharedRooms::SignedIn(const std::string& userId, std::uint64_t client) {
    worker_->Ask([this, userId, client](RedisLink& link) {
        link.Script(kSignIn, {place_.Key("session", userId)},
                    {place_.id, std::to_string(client), place_.prefix, userId});
    });
}

// Deletes the session only if it still names this node and client. If a user moved from a:5 to
// b:9, the late sign-out of a:5 leaves b:9 in place.
void SharedRooms::SignedOut(const std::string& userId, std::uint64_t client) {
    worker_->Ask([this, userId, client](RedisLink& link) {
        link.Script(kSignOut, {place_.Key("session", userId)}, {place_.id + ":" + std::to_string(client)});
    });
}

void SharedRooms::Made(const Shape& room) {
    const std::string key = place_.Key("room", room.name);
    worker_->Write({"HSET", key, "node", place_.id, "region", room.region, "maxPlayers",
                    std::to_string(room.maxPlayers), "props", room.props, "lobbyProps", room.lobbyProps,
                    "playerTtl", std::to_string(room.playerTtlMs), "emptyRoomTtl",
                    std::to_string(room.emptyTtlMs)});
    // The expiry comes after the HSET, because PEXPIRE does nothing on a key that does not exist.
    Keep(room.name, room.TtlMs());
}

void SharedRooms::Keep(const std::string& room, std::int64_t ttlMs) {
    // While this node lives the room does; once it is gone, the room outlives it by its time-to-live.
    worker_->Write({"PEXPIRE", place_.Key("room", room), std::to_string(place_.RoomKeysMs(ttlMs))});
}

// Without its hash a room is gone for the scripts too: kTake discards its name if it meets one,
// and kSeats forgets the seats in it.
void SharedRooms::Ended(const std::string& room, const std::vector<std::string>& matchKeys) {
    Unlist(room, matchKeys);
    worker_->Write({"DEL", place_.Key("room", room)});
}

// Names join at the tail and kTake pops from the head, so the room listed longest is offered
// first. Nothing here checks for a name already listed; Relist does.
void SharedRooms::List(const std::string& room, const std::vector<std::string>& matchKeys) {
    for (const auto& key : matchKeys) worker_->Write({"RPUSH", place_.Key("open", key), room});
}

// The count 0 tells LREM to remove every copy of the name.
void SharedRooms::Unlist(const std::string& room, const std::vector<std::string>& matchKeys) {
    for (const auto& key : matchKeys) worker_->Write({"LREM", place_.Key("open", key), "0", room});
}

// Needed because Take removes the name it hands out from that list. The script adds the name only
// where it is absent, so a room still listed keeps its place.
void SharedRooms::Relist(const std::string& room, const std::vector<std::string>& matchKeys) {
    std::vector<std::string> keys;
    for (const auto& key : matchKeys) keys.push_back(place_.Key("open", key));
    worker_->Ask([this, keys, room](RedisLink& link) { link.Script(kRelist, keys, {room}); });
}

// A name found is gone from the list, so two nodes cannot be given the same entry. For node a and
// a list of a1, x, b1, b2, where x has no hash and b is live, a1 is set aside, x is dropped, b1 is
// returned and the list ends as a1, b2. An empty result means either that no room was found or
// that the fallback answered.
void SharedRooms::Take(const std::string& matchKey, std::function<void(std::optional<Redirect>)> done) {
    worker_->Ask(
        [this, matchKey, done](RedisLink& link) {
            RedisReply r = link.Script(kTake, {place_.Key("open", matchKey)}, {place_.id, place_.prefix});
            std::optional<Redirect> found;
            if (r.elements.size() == 2) found = Redirect{r.elements[0].text, r.elements[1].text};
            post_([done, found] { done(found); });
        },
        [this, done] { post_([done] { done(std::nullopt); }); });
}

void SharedRooms::Locate(const std::string& room, std::function<void(std::optional<Owner>)> done) {
    worker_->Ask(
        [this, room, done](RedisLink& link) {
            RedisReply r = link.Script(kLocate, {place_.Key("room", room)}, {place_.prefix});
            std::optional<Owner> owner;
            // A room without a hash gives a nil reply with no elements, hence nullopt. An owner
            // whose node key has expired is still returned, with an empty address.
            if (r.elements.size() == 3)
                owner = Owner{r.elements[0].text, r.elements[1].text, r.elements[2].text};
            if (owner && owner->node == place_.id) owner->address.clear();  // no longer here: not live
            post_([done, owner] { done(owner); });
        },
        [this, done] { post_([done] { done(std::nullopt); }); });
}

// Seats are a set, so seating a user twice in one room counts once.
void SharedRooms::Seat(const std::string& userId, const std::string& room) {
    worker_->Write({"SADD", place_.Key("seats", userId), room});
}

void SharedRooms::Unseat(const std::string& userId, const std::string& room) {
    worker_->Write({"SREM", place_.Key("seats", userId), room});
}

// Seats in rooms whose hash is gone are removed before counting: with r1, r2 and r3 held and r2
// gone, the answer is 2. The fallback gives nullopt, which is not the same as 0 seats.
void SharedRooms::CountSeats(const std::string& userId, std::function<void(std::optional<int>)> done) {
    worker_->Ask(
        [this, userId, done](RedisLink& link) {
            auto n =
                static_cast<int>(link.Script(kSeats, {place_.Key("seats", userId)}, {place_.prefix}).integer);
            post_([done, n] { done(n); });
        },
        [this, done] { post_([done] { done(std::nullopt); }); });
}

}  // namespace turfswap::server
