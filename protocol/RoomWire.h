#pragma once

#include "protocol/BackendWire.h"
#include "protocol/FieldSpec.h"
#include "version/Version.h"

#include <cstdint>

namespace turfswap {

// The room service's wire format (docs/protocol.md, "Room service"): JSON
// text messages on the WebSocket Endpoints::kRoom; a client sends objects with an
// "op", the service answers with objects with an "ev". The names of the
// operations, events, members and error codes, the ranges the service
// checks, its size limits and the room properties of matchmaking. The
// game's RoomClient (through RoomMessages) and the server's RoomService
// both speak it from here.
struct RoomWire {
    // The protocol's version is the game's: a client signs in ("hello") with
    // kVersion of version/Version.h, and the service refuses any other.
    // The region the game always connects to, and the one the service offers
    // unless told otherwise.
    static constexpr const char* kDefaultRegion = "us";

    // Operations ("op").
    struct Op {
        static constexpr const char* kHello = "hello";
        static constexpr const char* kPing = "ping";
        static constexpr const char* kSetProps = "setProps";
        static constexpr const char* kJoinRandom = "joinRandom";
        static constexpr const char* kCreate = "create";
        static constexpr const char* kJoin = "join";
        static constexpr const char* kLeave = "leave";
        static constexpr const char* kSetRoom = "setRoom";
        static constexpr const char* kBeginTurn = "beginTurn";
        static constexpr const char* kMarkFinished = "markFinished";
        static constexpr const char* kMove = "move";
        static constexpr const char* kClearHistory = "clearHistory";
    };

    // Events ("ev").
    struct Ev {
        static constexpr const char* kWelcome = "welcome";
        static constexpr const char* kPong = "pong";
        static constexpr const char* kError = "error";
        static constexpr const char* kWarning = "warning";
        static constexpr const char* kJoined = "joined";
        static constexpr const char* kJoinRandomFailed = "joinRandomFailed";
        static constexpr const char* kJoinFailed = "joinFailed";
        static constexpr const char* kLeft = "left";
        static constexpr const char* kPlayerJoined = "playerJoined";
        static constexpr const char* kPlayerActivity = "playerActivity";
        static constexpr const char* kPlayerLeft = "playerLeft";
        static constexpr const char* kMaster = "master";
        static constexpr const char* kRoomState = "roomState";
        static constexpr const char* kProps = "props";
        static constexpr const char* kTurnBegins = "turnBegins";
        static constexpr const char* kTurnCompleted = "turnCompleted";
        static constexpr const char* kMove = Op::kMove;  // a relayed move carries its operation's name
        // With several nodes: the room asked for lives on another node. The client
        // signs in there with the same token and joins the named room.
        static constexpr const char* kRedirect = "redirect";
    };

    // Member names of operations, events and the objects inside them.
    struct Key {
        static constexpr const char* kOp = "op";
        static constexpr const char* kEv = "ev";
        static constexpr const char* kVersion = "version";
        static constexpr const char* kRegion = "region";
        static constexpr const char* kUsername = "username";
        static constexpr const char* kToken = "token";
        static constexpr const char* kName = "name";
        static constexpr const char* kId = "id";
        static constexpr const char* kProps = "props";
        static constexpr const char* kExpected = "expected";
        static constexpr const char* kMaxPlayers = "maxPlayers";
        static constexpr const char* kPlayerTtl = "playerTtl";
        static constexpr const char* kEmptyRoomTtl = "emptyRoomTtl";
        static constexpr const char* kLobbyProps = "lobbyProps";
        static constexpr const char* kRoom = "room";
        static constexpr const char* kInactive = "inactive";
        static constexpr const char* kOpen = "open";
        static constexpr const char* kVisible = "visible";
        static constexpr const char* kActor = "actor";
        static constexpr const char* kData = "data";
        static constexpr const char* kFinished = "finished";
        static constexpr const char* kUserId = "userId";
        static constexpr const char* kAddress = "address";
        static constexpr const char* kPlayersOnline = "playersOnline";
        static constexpr const char* kServerTime = "serverTime";
        static constexpr const char* kCode = "code";
        static constexpr const char* kReason = "reason";
        static constexpr const char* kCreated = "created";
        static constexpr const char* kPlayers = "players";
        static constexpr const char* kMaster = "master";
        static constexpr const char* kTurn = "turn";
        static constexpr const char* kPlayer = "player";
        static constexpr const char* kCached = "cached";
    };

    // The "code" of an "error" event.
    struct Code {
        static constexpr const char* kBadMessage = "badMessage";  // malformed: counts towards kMaxStrikes
        static constexpr const char* kTooManyErrors = "tooManyErrors";
        static constexpr const char* kNotSignedIn = "notSignedIn";
        static constexpr const char* kSignInTimeout = "signInTimeout";
        static constexpr const char* kAlreadySignedIn = "alreadySignedIn";
        static constexpr const char* kVersionMismatch = "versionMismatch";
        static constexpr const char* kUnknownRegion = "unknownRegion";
        static constexpr const char* kAuthenticationFailed = "authenticationFailed";
        static constexpr const char* kServerFull = "serverFull";
        static constexpr const char* kReplaced = "replaced";
        static constexpr const char* kTooManyProps = "tooManyProps";
        static constexpr const char* kNotInRoom = "notInRoom";
        static constexpr const char* kAlreadyInRoom = "alreadyInRoom";
        static constexpr const char* kNotMaster = "notMaster";
        static constexpr const char* kNoSuchPlayer = "noSuchPlayer";
        static constexpr const char* kCacheFull = "cacheFull";
        // A two-player room with a board plays every move on its own copy of the board.
        static constexpr const char* kNotAMove =
            "notAMove";  // a finished message must be a move, and a move finishes
        static constexpr const char* kNotYourTurn = "notYourTurn";  // the sender is not the player on turn
        static constexpr const char* kOffBoard = "offBoard";        // a cell of the move lies off the board
        static constexpr const char* kIllegalMove = "illegalMove";  // the rules refuse the swap
        static constexpr const char* kMatchOver = "matchOver";      // the board has decided the match
        static constexpr const char* kTurnOver = "turnOver";  // the turn's clock ran out before the move came
        static constexpr const char* kTurnRunning =
            "turnRunning";  // a turn still running cannot be ended early
        static constexpr const char* kMoverFinishes =
            "moverFinishes";  // only its move finishes the mover's turn
        static constexpr const char* kTooManyRooms = "tooManyRooms";
        static constexpr const char* kIdleTimeout = "idleTimeout";
    };

    // WebSocket close codes of the service: a close it decides after an
    // "error" event (the close reason repeats the error's reason), a binary
    // frame (the service takes text only), and a client that does not read
    // what it is sent fast enough (its send queue is full).
    struct Close {
        static constexpr std::uint16_t kRefused = 1008;  // policy violation
        static constexpr std::uint16_t kNotText = 1003;  // unsupported data
        static constexpr std::uint16_t kSlowReader = 4001;
    };

    // Room and player properties of matchmaking: the board size a random
    // join matches exactly, the lobby-listed "ai", and the player's rating
    // and worn items.
    struct Prop {
        static constexpr const char* kGridSize = "gridsize";
        static constexpr const char* kAi = "ai";
        static constexpr const char* kElo = "elo";
        static constexpr const char* kVisuals = "visuals";
    };

    // Limits.
    static constexpr int kMaxStrikes = 8;                   // malformed messages before the service closes
    static constexpr std::int64_t kHelloTimeoutMs = 10000;  // a new connection must sign in within this
    static constexpr std::size_t kMaxProps = 16;            // entries of a property object
    static constexpr std::size_t kMaxKey = 32;              // bytes of a property name
    static constexpr std::size_t kMaxPropText = 128;        // bytes of a text property
    static constexpr std::size_t kMaxMoveBytes = 32;
    static constexpr std::int64_t kMaxActor = 1 << 20;
    // The service names rooms: kRoomNameLength characters of kRoomNameAlphabet.
    static constexpr std::size_t kRoomNameLength = 12;
    static constexpr const char* kRoomNameAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

    // Members the service checks.
    static constexpr TextField kOp{Key::kOp, 1, 32};
    static constexpr TextField kHelloVersion{Key::kVersion, 1, 32};
    static constexpr TextField kRegion{Key::kRegion, 1, 32};
    static constexpr TextField kUsername{Key::kUsername, 1, BackendWire::kMaxPlayerId};
    static constexpr TextField kToken{Key::kToken, 1, 512};
    // The lengths are characters (code points): the server reads the name as a display name.
    static constexpr TextField kName{Key::kName, 0, 32, false};
    static constexpr IntField kPingId{Key::kId, 0, INT64_MAX, 0};
    static constexpr PropsField kProps{Key::kProps, kMaxProps, kMaxKey, kMaxPropText};
    static constexpr PropsField kExpected{Key::kExpected, kMaxProps, kMaxKey, kMaxPropText};
    // Up to the setting "max-room-players"; 0: any.
    static constexpr IntField kJoinMaxPlayers{Key::kMaxPlayers, 0, IntField::kSettingLimit, 0};
    // Up to the setting "max-room-players".
    static constexpr IntField kCreateMaxPlayers{Key::kMaxPlayers, 1, IntField::kSettingLimit, 2};
    // Up to the settings "max-player-ttl" and "max-empty-ttl", ms.
    static constexpr IntField kPlayerTtl{Key::kPlayerTtl, 0, IntField::kSettingLimit, 0};
    static constexpr IntField kEmptyRoomTtl{Key::kEmptyRoomTtl, 0, IntField::kSettingLimit, 0};
    static constexpr NamesField kLobbyProps{Key::kLobbyProps, kMaxProps, kMaxKey};
    static constexpr TextField kRoom{Key::kRoom, 1, 64};
    static constexpr BoolField kInactive{Key::kInactive, false};
    // "open" and "visible" default to the room's current state.
    static constexpr BoolField kOpen{Key::kOpen, true};
    static constexpr BoolField kVisible{Key::kVisible, true};
    static constexpr IntField kActor{Key::kActor, 1, kMaxActor, 0};
    static constexpr BytesField kData{Key::kData, 1, kMaxMoveBytes};
    static constexpr BoolField kFinished{Key::kFinished, false};
    // A "redirect": the node's HOST:PORT (a name or an IPv4 address, or [IPv6]).
    static constexpr TextField kAddress{Key::kAddress, 3, 255};
};

}  // namespace turfswap
