// The backend's WriteEvents: a batch of the game's progression events, each
// numbered by its install, stored once however often the batch comes.
#include "protocol/BackendWire.h"
#include "protocol/JsonFields.h"
#include "server/Backend.h"
#include "server/Refusal.h"

namespace turfswap::server {

namespace {
using Wire = BackendWire;
using Key = BackendWire::Key;

Refusal<BackendErrorKind> Bad(const std::string& reason) {
    return {Wire::kInvalidParams, reason};
}

// One event of the batch, the whole batch refused on the first bad member.
EventRecord ReadEvent(const nlohmann::json& e, std::size_t at) {
    // Names the event by its 0-based place, so the third one is reported with [2].
    const std::string where = std::string(Key::kEvents) + "[" + std::to_string(at) + "]";
    if (!e.is_object()) throw Bad(where + " must be a JSON object");
    try {
        EventRecord r;
        r.seq = JsonFields::Int(e, Wire::kEventSequence);
        // A negative number is refused under the wording for a missing field, so an event that
        // gets through has a sequence of 0 or more.
        if (r.seq < 0) throw Bad(where + ": missing field \"" + Key::kSequence + "\"");
        r.name = JsonFields::Text(e, Wire::kEventName);
        r.value = static_cast<int>(JsonFields::Int(e, Wire::kEventValue));
        r.status = JsonFields::Text(e, Wire::kEventStatus);
        if (!Wire::EventStatus::Known(r.status))
            throw Bad(where + ": field \"" + Key::kStatus + "\" must be \"" + Wire::EventStatus::kStart +
                      "\", \"" + Wire::EventStatus::kFail + "\" or \"" + Wire::EventStatus::kComplete + "\"");
        return r;
    } catch (const FieldError& f) {
        // A field error names just the field; the event's place goes in front so the caller can
        // tell which one of the batch is meant.
        throw Bad(where + ": " + f.what());
    }
}
}  // namespace

BackendReply Backend::WriteEvents(const Account& me, const Json& req) {
    const std::string install = JsonFields::Text(req, Wire::kInstallId);
    if (!Wire::IsInstallId(install))
        throw Bad(std::string("field \"") + Key::kInstall + "\" must be lower-case hexadecimal digits");
    auto list = req.find(Key::kEvents);
    if (list == req.end() || !list->is_array() || list->empty())
        throw Bad(std::string("field \"") + Key::kEvents + "\" must be a list of at least one event");
    const auto most = static_cast<std::size_t>(settings_.Int("event-batch"));
    // Checked before the events are read, so the setting also bounds the memory reserved and the
    // work done below.
    if (list->size() > most)
        throw Bad(std::string("field \"") + Key::kEvents + "\" holds at most " + std::to_string(most) +
                  " events");
    std::vector<EventRecord> events;
    events.reserve(list->size());
    // The whole list is read before storage is touched: a bad last event leaves the earlier ones
    // unstored too.
    for (std::size_t i = 0; i < list->size(); ++i) events.push_back(ReadEvent((*list)[i], i));
    // The install id goes along because the sequence numbers are counted per install; one reading
    // of the server's clock serves the whole batch.
    const int stored = storage_->StoreEvents(me.playerId, install, events, clock_.NowSeconds());
    return {Wire::kOk, JsonFields::Dump(Json{{Key::kStored, stored}})};
}

}  // namespace turfswap::server
