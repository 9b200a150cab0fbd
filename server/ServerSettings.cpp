/*
 * Defines every server setting as one row of a static table and drives everything else from it:
 * defaults, checking, environment names, help text and the start-up line. Values are kept as text
 * in a map keyed by setting name; numbers are checked when they are set and converted on each
 * read. Parse fills the map from the built-in values, then the environment, then the arguments,
 * each layer overwriting the one before. Parse doesn't report a required setting that got no
 * value, so Missing has to be asked afterwards.
 */
#include "server/ServerSettings.h"

#include "match/MatchRules.h"
#include "protocol/Endpoints.h"
#include "protocol/RoomWire.h"
#include "version/Version.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace turfswap::server {

namespace {
using K = SettingSpec::Kind;
constexpr std::int64_t kMaxPort = 65535;
// In seconds. The longest lifetimes in the table are 30 * kDay = 2592000.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kTextMax = 1024;
constexpr std::int64_t kTurnDelayMs = 1000;  // how late a move may reach the service after the turn's clock
}  // namespace

const std::vector<SettingSpec>& ServerSettings::Table() {
    // The rows keep bare char pointers, so these two strings are static and are built before the
    // table. As plain locals they would be destroyed on return and leave the port and turn-ms rows
    // dangling.
    static const std::string port = std::to_string(Endpoints::kDefaultPort);
    static const std::string kTurnMs = std::to_string(MatchRules::kTurnMs + kTurnDelayMs);
    // A new row is enough for a setting to be parsed, checked, listed in the help and logged.
    // Names must be unique because Find stops at the first match, and a confidential value needs
    // its secret flag or Describe prints it. Built-in values go into the map without passing
    // Check, so keep them inside their own range by hand.
    static const std::vector<SettingSpec> table = {
        {"host", K::Text, Endpoints::kDefaultHost, 1, 255, false, "address to listen on"},
        {"port", K::Int, port.c_str(), 0, kMaxPort, false,
         "TCP port of the room service and the backend (0: any free port)"},
        {"db", K::Text, "turfswap.db", 1, kTextMax, false,
         "SQLite database file (used when --postgres is empty)"},
        {"postgres", K::Text, "", 0, kTextMax, true,
         "PostgreSQL connection string; when set, the backend stores its data there instead of SQLite"},
        {"token-secret", K::Text, nullptr, 32, kTextMax, true,
         "secret that signs login sessions and room-service tokens (at least 32 characters; required)"},
        {"token-ttl", K::Int, "86400", 60, 30 * kDay, false, "seconds a room-service token stays valid"},
        {"session-ttl", K::Int, "86400", 60, 30 * kDay, false, "seconds a backend login session stays valid"},
        {"app-version", K::Text, kVersion, 1, 32, false,
         "application version a room-service client must connect with"},
        {"title-version", K::Text, kVersion, 1, 32, false,
         "value of the title-data key \"version\" (the current game version)"},
        {"regions", K::Text, RoomWire::kDefaultRegion, 1, 255, false,
         "comma-separated regions the room service offers"},
        {"start-elo", K::Int, "1200", 0, 5000, false, "Elo of a new account"},
        {"max-message", K::Int, "4096", 256, 65536, false, "largest WebSocket message or HTTP body in bytes"},
        {"max-clients", K::Int, "50000", 1, 1000000, false, "most room-service connections at once"},
        {"max-per-address", K::Int, "64", 1, 1000000, false,
         "most connections (HTTP and room service) at once from one address (IPv6: one /64 network); "
         "more are closed as soon as they are accepted"},
        {"send-queue", K::Int, "524288", 16384, 67108864, false,
         "bytes a connection may have waiting to be sent; a client that reads slower is dropped"},
        {"idle-timeout", K::Int, "30", 5, 600, false,
         "seconds without a message or a WebSocket ping after which a room-service connection is dropped"},
        {"idle-exit", K::Int, "0", 0, 30 * kDay, false,
         "seconds with no client connected (HTTP or room service) after which the server ends itself, "
         "counted from the start and from the last connection's end (0: never)"},
        {"max-player-ttl", K::Int, "300000", 0, 3600000, false,
         "longest player time-to-live a room may ask for, ms"},
        {"max-empty-ttl", K::Int, "300000", 0, 3600000, false,
         "longest empty-room time-to-live a room may ask for, ms"},
        {"max-room-players", K::Int, "16", 2, 64, false, "largest player limit a room may ask for"},
        {"event-cache", K::Int, "2048", 16, 100000, false,
         "most moves a room keeps in its event cache (what one room may hold)"},
        {"rooms-per-account", K::Int, "3", 1, 1000, false,
         "an account that is a player of this many rooms (active or waiting to come back) creates no more"},
        {"login-rate", K::Int, "10", 1, 100000, false, "logins per minute allowed for one device"},
        {"login-burst", K::Int, "10", 1, 100000, false,
         "logins one device may make at once before the rate applies"},
        {"address-login-rate", K::Int, "60", 1, 1000000, false,
         "logins per minute allowed from one address (IPv6: one /64 network)"},
        {"address-login-burst", K::Int, "60", 1, 1000000, false,
         "logins one address may make at once before the rate applies"},
        {"create-rate", K::Int, "30", 1, 1000000, false, "new accounts per hour allowed from one address"},
        {"create-burst", K::Int, "10", 1, 1000000, false,
         "new accounts one address may make at once before the rate applies"},
        {"cloud-rate", K::Int, "5", 1, 100000, false, "cloud calls per second allowed for one player"},
        {"cloud-burst", K::Int, "20", 1, 100000, false,
         "cloud calls one player may make at once before the rate applies"},
        {"verify-moves", K::Int, "1", 0, 1, false,
         "1: every two-player room with a board size plays its moves on its own board and its board "
         "decides the result; 0: moves are relayed unchecked and no human result counts (for "
         "measurements only)"},
        {"turn-ms", K::Int, kTurnMs.c_str(), 500, 600000, false,
         "ms a turn lasts on the room service's own clock before a move of it is refused: the game's 30 s "
         "turn and the network's delay"},
        {"layouts", K::Text, "", 0, kTextMax, false,
         "the game's start layout file, which the rooms' boards draw from (empty: the game's own, found "
         "as the game finds its data)"},
        {"filler-move-ms", K::Int, "500", 0, 60000, false,
         "ms at least that every move of a filler match takes to play: a filler result that comes "
         "sooner after the player's last one is refused"},
        {"event-batch", K::Int, "100", 1, 10000, false,
         "most analytics events one WriteEvents call may carry"},
        {"event-rate", K::Int, "30", 1, 100000, false, "WriteEvents calls per minute allowed for one player"},
        {"event-burst", K::Int, "10", 1, 100000, false,
         "WriteEvents calls one player may make at once before the rate applies"},
        {"redis", K::Text, "", 0, 255, false,
         "HOST:PORT of the Redis that several server nodes share (presence, matchmaking, rooms, "
         "leaderboard, limits); empty: one process keeps all of that in its own memory"},
        {"redis-password", K::Text, "", 0, 512, true,
         "password the shared Redis asks for (its requirepass); empty: none"},
        {"redis-prefix", K::Text, "turfswap:", 1, 64, false,
         "prefix of every Redis key this service writes, so that services can share a Redis"},
        {"node-address", K::Text, "", 0, 255, false,
         "HOST:PORT at which clients reach this node, told to players sent here from other nodes "
         "(empty: the host and port it listens on)"},
        {"node-ttl", K::Int, "5000", 1000, 600000, false,
         "ms after its last heartbeat that a node counts as gone: its players online no longer "
         "count and its rooms may be taken over by another node"},
        {"echo", K::Int, "0", 0, 1, false,
         "1: also serve a bare WebSocket echo on /echo (for load measurements)"},
        {"log-level", K::Text, "info", 1, 16, false, "how much the server logs",
         "trace,debug,info,warn,error,off"},
    };
    return table;
}

namespace {
// Compares the text of the names, case included. The pointer returned stays good for the rest of
// the program because the table is static and const; null means there is no such setting.
const SettingSpec* Find(const std::string& name) {
    for (const auto& s : ServerSettings::Table())
        if (name == s.name) return &s;
    return nullptr;
}

// Returns an error text, or nullopt when the value is acceptable. Bounds are inclusive for numbers
// and for lengths alike.
std::optional<std::string> Check(const SettingSpec& spec, const std::string& value) {
    if (spec.kind == K::Int) {
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole text must be consumed: "80x" parses as 80 but stops before the x and is
        // refused. Leading spaces and a plus sign are refused too, and a number too large for 64
        // bits sets ec, so it gets this same message rather than the range one.
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return "setting " + std::string(spec.name) + ": not a whole number";
        if (v < spec.min || v > spec.max)
            return "setting " + std::string(spec.name) + ": must be from " + std::to_string(spec.min) +
                   " to " + std::to_string(spec.max);
        return std::nullopt;
    }
    if (spec.choices) {
        // Commas around both the list and the value make the search match whole words: ",info," is
        // found in the log-level list while ",inf," is not. A value with a comma of its own must
        // be refused first, since "info,warn" would otherwise match as a piece of the list. Case
        // matters, and min and max are not looked at for such settings.
        std::string list = std::string(",") + spec.choices + ",";
        if (value.empty() || value.find(',') != std::string::npos ||
            list.find("," + value + ",") == std::string::npos)
            return "setting " + std::string(spec.name) + ": must be one of " + spec.choices;
        return std::nullopt;
    }
    auto len = static_cast<std::int64_t>(value.size());
    if (len < spec.min || len > spec.max)
        return "setting " + std::string(spec.name) + ": length must be from " + std::to_string(spec.min) +
               " to " + std::to_string(spec.max) + " characters";
    return std::nullopt;
}
}  // namespace

// Builds the variable name by upper-casing and turning dashes into underscores: "max-per-address"
// gives TURFSWAP_MAX_PER_ADDRESS. The cast to unsigned char is needed because toupper is undefined
// for negative char values.
std::string ServerSettings::EnvName(const std::string& name) {
    std::string env = "TURFSWAP_";
    for (char c : name)
        env += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return env;
}

ServerSettings ServerSettings::Defaults() {
    ServerSettings s;
    // A null built-in leaves no entry in the map, which is what Missing looks for. An empty
    // built-in text does make an entry and counts as a value.
    for (const auto& spec : Table())
        if (spec.builtIn) s.values_[spec.name] = spec.builtIn;
    return s;
}

// The map changes only after both checks pass, so a refused value leaves the earlier one in place.
std::optional<std::string> ServerSettings::Set(const std::string& name, const std::string& value) {
    const SettingSpec* spec = Find(name);
    if (!spec) return "unknown setting --" + name;
    if (auto err = Check(*spec, value)) return err;
    values_[name] = value;
    return std::nullopt;
}

// Stops at the first error, and `out` then holds whatever had been applied up to that point. When
// a flag is repeated, the last one wins. A bad environment value fails the parse even if an
// argument would have replaced it.
std::optional<std::string> ServerSettings::Parse(const std::vector<std::string>& args, ServerSettings& out,
                                                 bool readEnvironment) {
    out = Defaults();
    if (readEnvironment) {
        for (const auto& spec : Table()) {
            const char* env = std::getenv(EnvName(spec.name).c_str());
            if (!env) continue;
            // Names the variable in the error, so that the user doesn't search the command line
            // for it.
            if (auto err = out.Set(spec.name, env)) return *err + " (from " + EnvName(spec.name) + ")";
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) return "unexpected argument '" + a + "' (settings are --name value)";
        std::string name = a.substr(2), value;
        // Splits at the first equals sign only, so "--postgres=host=db" gives the name "postgres"
        // and the value "host=db". The value is copied out before the name is cut short.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else {
            // Checked before looking for a value, so an unknown flag at the very end is reported
            // as unknown and not as lacking a value. "--help" is not in the table and ends here as
            // well, so a caller has to handle it before parsing.
            if (!Find(name)) return "unknown setting --" + name + " (see --help)";
            if (i + 1 >= args.size()) return "setting --" + name + " needs a value";
            // Takes the next argument as it stands, even one that begins with dashes, and moves
            // the index past it so that it isn't read as a flag.
            value = args[++i];
        }
        if (auto err = out.Set(name, value)) return err;
    }
    return std::nullopt;
}

std::string ServerSettings::HelpText() {
    std::ostringstream os;
    os << "turfswap-server: the Turfswap room service and game backend\n\n"
          "Usage: turfswap-server [--name value | --name=value]...\n"
          "Every setting may also come from its environment variable; the command line wins.\n\n";
    for (const auto& s : Table()) {
        os << "  --" << s.name << " (" << EnvName(s.name) << ")\n      " << s.help << "\n      ";
        if (s.kind == K::Int)
            os << "whole number " << s.min << " to " << s.max;
        else if (s.choices)
            os << "one of " << s.choices;
        else
            os << "text of " << s.min << " to " << s.max << " characters";
        // Null has to be ruled out first, since streaming a null char pointer is undefined. For a
        // secret the word "empty" is fixed text, so a secret's built-in value in the table must be
        // either null or "".
        if (!s.builtIn)
            os << "; no built-in value";
        else if (s.secret)
            os << "; built-in: empty";
        else
            os << "; built-in: \"" << s.builtIn << "\"";
        if (s.secret) os << "; secret, never logged";
        os << "\n";
    }
    os << "  --help\n      print this text\n";
    return os.str();
}

// Throws logic_error for a name without a value, such as a misspelled one. The conversion relies
// on Check having accepted the text; asking for a text setting that doesn't start with a number
// makes stoll throw.
std::int64_t ServerSettings::Int(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) throw std::logic_error("integer setting without value: " + name);
    return std::stoll(it->second);
}

// An unknown name gives an empty text here instead of an exception. The static empty string lets
// that case return a reference too; otherwise the reference points into the map, so it must not
// outlive this object, and a later Set of the same name changes what it shows.
const std::string& ServerSettings::Text(const std::string& name) const {
    static const std::string empty;
    auto it = values_.find(name);
    return it == values_.end() ? empty : it->second;
}

// Empty pieces are dropped, so "a,,b" gives "a" and "b", and a lone comma gives an empty list.
// Spaces and duplicates are kept.
std::vector<std::string> ServerSettings::Regions() const {
    std::vector<std::string> out;
    std::istringstream in(Text("regions"));
    for (std::string r; std::getline(in, r, ',');)
        if (!r.empty()) out.push_back(r);
    return out;
}

// Reports only rows whose built-in value is null, which in this table is token-secret alone.
std::vector<std::string> ServerSettings::Missing() const {
    std::vector<std::string> missing;
    for (const auto& s : Table())
        if (!s.builtIn && !values_.count(s.name)) missing.push_back(s.name);
    return missing;
}

// Gives name=value pairs in table order with single spaces between them. Secrets are skipped
// entirely, so not even their names appear.
std::string ServerSettings::Describe() const {
    std::string line;
    for (const auto& s : Table()) {
        if (s.secret) continue;
        if (!line.empty()) line += ' ';
        line += std::string(s.name) + "=" + Text(s.name);
    }
    return line;
}

}  // namespace turfswap::server
