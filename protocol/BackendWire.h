#pragma once

#include "protocol/FieldSpec.h"

#include <cstdint>
#include <string_view>

namespace turfswap {

// An error the backend answers with: the HTTP status and the short name in
// the reply's "error" member.
struct BackendErrorKind {
    int status;
    const char* error;
};

// The game backend's wire format (docs/protocol.md, "Backend"): one JSON
// object in, one out, POST Endpoints::kApi + <Call>. The call names, every member name,
// the ranges the backend checks, its errors, the cloud functions with their
// arguments, and the token purposes. The game's BackendClient writes these
// requests and the server's Backend answers them.
struct BackendWire {
    // The Authorization header of calls that need a session: this + the ticket.
    static constexpr const char* kBearer = "Bearer ";
    static constexpr int kOk = 200;

    // The calls.
    struct Call {
        static constexpr const char* kLoginWithCustomId = "LoginWithCustomId";
        static constexpr const char* kGetRoomToken = "GetRoomToken";
        static constexpr const char* kGetTitleData = "GetTitleData";
        // The room service's regions, asked before sign-in (the welcome lists them).
        static constexpr const char* kGetRegions = "GetRegions";
        static constexpr const char* kUpdateDisplayName = "UpdateDisplayName";
        static constexpr const char* kUpdateAvatarUrl = "UpdateAvatarUrl";
        static constexpr const char* kGetLeaderboardAroundPlayer = "GetLeaderboardAroundPlayer";
        static constexpr const char* kGetLeaderboard = "GetLeaderboard";
        static constexpr const char* kExecuteCloudFunction = "ExecuteCloudFunction";
        // The game's progression events, batched; each stored once however often it comes.
        static constexpr const char* kWriteEvents = "WriteEvents";
    };

    // Member names of requests and replies.
    struct Key {
        static constexpr const char* kCustomId = "customId";
        static constexpr const char* kCreateAccount = "createAccount";
        static constexpr const char* kPlayerId = "playerId";
        static constexpr const char* kSessionTicket = "sessionTicket";
        static constexpr const char* kNewlyCreated = "newlyCreated";
        static constexpr const char* kDisplayName = "displayName";
        static constexpr const char* kUsername = "username";
        static constexpr const char* kToken = "token";
        static constexpr const char* kExpiresAt = "expiresAt";
        static constexpr const char* kKeys = "keys";
        static constexpr const char* kData = "data";
        static constexpr const char* kRegions = "regions";
        static constexpr const char* kAvatarUrl = "avatarUrl";
        static constexpr const char* kStatisticName = "statisticName";
        static constexpr const char* kStartPosition = "startPosition";
        static constexpr const char* kMaxResultsCount = "maxResultsCount";
        static constexpr const char* kLeaderboard = "leaderboard";
        static constexpr const char* kPosition = "position";
        static constexpr const char* kStatValue = "statValue";
        static constexpr const char* kFunctionName = "functionName";
        static constexpr const char* kFunctionParameter = "functionParameter";
        static constexpr const char* kGeneratePlayStreamEvent = "generatePlayStreamEvent";
        static constexpr const char* kFunctionResult = "functionResult";
        static constexpr const char* kMessageValue = "messageValue";
        static constexpr const char* kLogs = "logs";
        static constexpr const char* kLevel = "level";
        static constexpr const char* kMessage = "message";
        // An error reply: {code: the HTTP status, error: short name, errorMessage: text}.
        static constexpr const char* kCode = "code";
        static constexpr const char* kError = "error";
        static constexpr const char* kErrorMessage = "errorMessage";
        // Arguments of the cloud functions.
        static constexpr const char* kIdGame = "idGame";
        static constexpr const char* kWinner = "winner";
        static constexpr const char* kOpponentId = "opponentId";
        // A filler result carries its match, replayed by the backend: {seed, gridSize,
        // swapped, moves}, each move [startX, startY, endX, endY] or [] for a turn given up.
        static constexpr const char* kMatch = "match";
        static constexpr const char* kSeed = "seed";
        static constexpr const char* kGridSize = "gridSize";
        static constexpr const char* kSwapped = "swapped";
        static constexpr const char* kMoves = "moves";
        // WriteEvents: {install, events: [{seq, name, value, status}]} -> {stored}. An event is
        // one install's seq-th; the backend keeps one of each (player, install, seq).
        static constexpr const char* kInstall = "install";
        static constexpr const char* kEvents = "events";
        static constexpr const char* kSequence = "seq";
        static constexpr const char* kName = "name";
        static constexpr const char* kValue = "value";
        static constexpr const char* kStatus = "status";
        static constexpr const char* kStored = "stored";  // how many of the batch were new
    };

    // The status of a progression event: a level started, a level lost, a step completed.
    struct EventStatus {
        static constexpr const char* kStart = "start";
        static constexpr const char* kFail = "fail";
        static constexpr const char* kComplete = "complete";
        // The status an event of this name carries.
        static constexpr const char* Of(std::string_view name) {
            if (name == "StartLevel") return kStart;
            if (name == "FailLevel") return kFail;
            return kComplete;
        }
        static constexpr bool Known(std::string_view status) {
            return status == kStart || status == kFail || status == kComplete;
        }
    };
    // The name a progression step (the tutorial's steps, a level's first win) is sent under.
    static constexpr const char* kProgressionEvent = "DefaultProgressionPipe";

    // The cloud functions ("functionName").
    struct Function {
        static constexpr const char* kGetOwnRecords = "getOwnRecords";
        static constexpr const char* kDeclareResult = "declareResult";
        static constexpr const char* kGetRoomData = "getRoomData";
        static constexpr const char* kRequestRuleCheck = "requestRuleCheck";
        static constexpr const char* kTestData = "testData";
    };

    // The only leaderboard statistic.
    static constexpr const char* kStatistic = "Elo";
    // The title-data key of the game's current version.
    static constexpr const char* kTitleVersion = "version";
    // The level of every log line a cloud function writes.
    static constexpr const char* kLogLevel = "Info";
    // Token purposes: a session ticket is "session.<player>.<expiry>.<mac>",
    // a room-service token the same with "room"; one is refused as the other.
    static constexpr const char* kSessionPurpose = "session";
    static constexpr const char* kRoomPurpose = "room";

    // Sizes and ranges.
    static constexpr std::size_t kMaxPlayerId = 64;  // also the room service's "username"
    static constexpr std::size_t kMaxGameId = 64;
    static constexpr std::size_t kMaxName = 64;  // function and statistic names
    static constexpr std::size_t kMaxTitleKeys = 64;
    static constexpr std::int64_t kMaxResults = 100;

    static constexpr TextField kCustomId{Key::kCustomId, 1, 100};
    static constexpr BoolField kCreateAccountFlag{Key::kCreateAccount, false};
    // The lengths are characters (code points after NFC), checked by the server's NameText.
    static constexpr TextField kDisplayName{Key::kDisplayName, 3, 25};
    static constexpr TextField kAvatarUrl{Key::kAvatarUrl, 0, 256};
    static constexpr TextField kStatisticName{Key::kStatisticName, 1, kMaxName};
    static constexpr TextField kAroundPlayerId{Key::kPlayerId, 1, kMaxPlayerId, false};
    static constexpr IntField kStartPosition{Key::kStartPosition, 0, INT32_MAX, 0};
    static constexpr IntField kMaxResultsCount{Key::kMaxResultsCount, 1, kMaxResults, kMaxResults};
    static constexpr TextField kFunctionName{Key::kFunctionName, 1, kMaxName};
    static constexpr TextField kIdGame{Key::kIdGame, 1, kMaxGameId};
    static constexpr IntField kWinner{Key::kWinner, 1, 2, 0};  // 0: missing
    static constexpr TextField kOpponentId{Key::kOpponentId, 0, kMaxPlayerId, false};
    // The filler match of a result: the board's seed, its size, whether the computer opened,
    // and the moves in order (the backend holds seed and size to the game's own ranges).
    static constexpr IntField kFillerSeed{Key::kSeed, 0, INT32_MAX, -1};
    static constexpr IntField kFillerGridSize{Key::kGridSize, 1, 64, 0};
    static constexpr BoolField kFillerSwapped{Key::kSwapped, false};
    static constexpr std::size_t kMaxFillerMoves = 2000;
    // An event batch: the install's id (random hex the game makes once), and per event its
    // number in the install, its name and value; at most the setting "event-batch" events.
    static constexpr TextField kInstallId{Key::kInstall, 8, 64};
    static constexpr IntField kEventSequence{Key::kSequence, 0, INT64_MAX, -1};  // -1: missing
    static constexpr TextField kEventName{Key::kName, 1, kMaxName};
    static constexpr IntField kEventValue{Key::kValue, INT32_MIN, INT32_MAX, 0};
    static constexpr TextField kEventStatus{Key::kStatus, 1, 16};
    // True when a text is an install's id: lower-case hex digits, as long as kInstallId allows.
    static constexpr bool IsInstallId(std::string_view id) {
        return id.size() >= kInstallId.minLen && id.size() <= kInstallId.maxLen &&
               id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    }

    // The errors.
    static constexpr BackendErrorKind kInvalidParams{400, "InvalidParams"};
    static constexpr BackendErrorKind kInvalidJson{400, "InvalidJson"};
    static constexpr BackendErrorKind kMalformedRequest{400, "MalformedRequest"};  // not HTTP/1.1
    static constexpr BackendErrorKind kInvalidDisplayName{400, "InvalidDisplayName"};
    static constexpr BackendErrorKind kNotAuthenticated{401, "NotAuthenticated"};
    static constexpr BackendErrorKind kNotAPlayer{403, "NotAPlayer"};
    static constexpr BackendErrorKind kNotFound{404, "NotFound"};
    static constexpr BackendErrorKind kAccountNotFound{404, "AccountNotFound"};
    static constexpr BackendErrorKind kGameNotFound{404, "GameNotFound"};
    static constexpr BackendErrorKind kStatisticNotFound{404, "StatisticNotFound"};
    static constexpr BackendErrorKind kCloudFunctionNotFound{404, "CloudFunctionNotFound"};
    static constexpr BackendErrorKind kNameNotAvailable{409, "NameNotAvailable"};
    // A human match's result that the room's board has not decided, or decided otherwise.
    static constexpr BackendErrorKind kResultNotDecided{409, "ResultNotDecided"};
    static constexpr BackendErrorKind kResultDisagrees{409, "ResultDisagrees"};
    // A filler result whose moves do not replay to it, or that came faster than they can be played.
    static constexpr BackendErrorKind kResultNotReplayed{409, "ResultNotReplayed"};
    static constexpr BackendErrorKind kResultTooFast{429, "ResultTooFast"};
    static constexpr BackendErrorKind kTooLarge{413, "TooLarge"};
    // Sent with the header Retry-After: the whole seconds until a call may succeed.
    static constexpr BackendErrorKind kTooManyRequests{429, "TooManyRequests"};
    static constexpr BackendErrorKind kInternalError{500, "InternalError"};
    // The message of kNameNotAvailable, which the game reads (it then picks another name).
    static constexpr const char* kNameNotAvailableMessage = "Name not available";
};

}  // namespace turfswap
