/*
 * Plays a timed panel in place of a rewarded video and reports how it ended. Show starts the
 * countdown, Update runs it down, and either Update or Close gives the result through Answer. The
 * panel's active flag tells whether an advert is on screen, and left tells whether it is still
 * running: above 0 it can be skipped, at 0 it has finished and waits to be closed. The length
 * comes from the screen data, which ReadFile can also check without an engine.
 */
#include "meta/LocalAdverts.h"

#include "platform/engine/DataError.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextLabel.h"
#include "profile/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace turfswap {

namespace {
using nlohmann::json;
constexpr const char* kRoot = "Advert";
constexpr const char* kValuesEntry = "object \"Advert\".values.seconds";

std::string SecondsProblem() {
    return "must be a number of seconds above 0 and at most " +
           std::to_string(int(LocalAdverts::kMostSeconds));
}
}  // namespace

const ScreenBindings<LocalAdverts>& LocalAdverts::Declaration() {
    static const ScreenBindings<LocalAdverts> declaration = [] {
        ScreenBindings<LocalAdverts> d("LocalAdverts", "menu");
        d.Bind(kRoot, &LocalAdverts::panel)
            .Bind("Advert/Screen/Playing", &LocalAdverts::playing)
            .Bind("Advert/Screen/Rewarded", &LocalAdverts::rewarded)
            .Bind("Advert/Count", &LocalAdverts::countText)
            .Bind("Advert/Track/Bar", &LocalAdverts::bar)
            .Bind("Advert/Close/Skip", &LocalAdverts::skipLabel)
            .Bind("Advert/Close/Done", &LocalAdverts::doneLabel)
            .Operation("LocalAdverts.Close", &LocalAdverts::Close);
        return d;
    }();
    return declaration;
}

// Returns 0 after adding a problem; a valid length is above 0, so the two cannot be confused.
// Exactly 120 is accepted, and a number written as text is refused.
float LocalAdverts::ReadSeconds(const json& values, const std::string& file,
                                std::vector<std::string>& problems) {
    // The key is looked up first because indexing a const json object with a missing key is
    // undefined.
    const json* v = values.is_object() && values.contains("seconds") ? &values["seconds"] : nullptr;
    if (!v || !v->is_number() || v->get<double>() <= 0 || v->get<double>() > kMostSeconds) {
        problems.push_back(file + ": " + kValuesEntry + ": " + SecondsProblem());
        return 0;
    }
    return v->get<float>();
}

float LocalAdverts::ReadFile(const std::filesystem::path& assets, std::vector<std::string>& problems) {
    const std::filesystem::path file = assets / "screens" / kFile;
    std::ifstream in(file);
    // Parsing is told not to throw: malformed text gives a discarded value and an unopened file
    // gives null, and both fail the object test below.
    const json root = in ? json::parse(in, nullptr, false) : json();
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        problems.push_back(file.string() + ": file: cannot be read as a screen file");
        return 0;
    }
    // The first object with the panel's name decides the outcome. If it has no values, the problem
    // reported is the length, not a missing object.
    for (const json& o : root["objects"])
        if (o.is_object() && o.value("name", "") == kRoot)
            return ReadSeconds(o.value("values", json::object()), file.string(), problems);
    problems.push_back(file.string() + ": object \"" + kRoot + "\": missing");
    return 0;
}

LocalAdverts::LocalAdverts(Engine& engine) {
    const ScreenBindings<LocalAdverts>& declaration = Declaration();
    operations_ = declaration.Register(engine, *this);
    // The panel lives on this screen, so loading has to come before Resolve.
    engine.LoadSceneShared(declaration.Screen());
    declaration.Resolve(engine, *this);
    const std::string file = std::string("assets/screens/") + kFile;
    std::vector<std::string> problems;
    seconds = ReadSeconds(panel->values, file, problems);
    if (!problems.empty()) throw DataError(file, kValuesEntry, SecondsProblem());
    panel->activeSelf = false;
    behaviour_ = engine.AddBehaviour(*this);
}

void LocalAdverts::Initialize(std::string_view) {
    // Nothing to sign in to: the stand-in is up at once, whatever the identifier.
    initialized_ = true;
}

bool LocalAdverts::Ready(std::string_view placement) const {
    return initialized_ && placement == Prefs::rewardedType && !Showing();
}

bool LocalAdverts::Showing() const {
    return panel->activeSelf;
}

void LocalAdverts::Show(std::string_view placement, Done done) {
    // The refusal is answered before Show returns and leaves the running advert's callback and
    // placement untouched.
    if (!Ready(placement)) {
        // Refused at once; an advert already on screen plays on.
        if (done) done(placement, AdvertResult::Failed);
        return;
    }
    placement_ = placement;
    done_ = std::move(done);
    left = seconds;
    panel->activeSelf = true;
    playing->activeSelf = true;
    rewarded->activeSelf = false;
    Draw();
}

void LocalAdverts::Close() {
    if (!Showing()) return;
    // Hidden before answering, so the callback can start another advert at once. After a full run,
    // left is 0 and the result has already been given.
    panel->activeSelf = false;
    if (left > 0) Answer(AdvertResult::Skipped);
}

void LocalAdverts::Update(Engine& engine) {
    if (!Showing() || left <= 0) return;
    // Stopping at 0 keeps the bar from passing its full width when the last frame overshoots.
    left = std::max(0.0f, left - engine.Clock().UnscaledDeltaTime());
    if (left <= 0) {
        playing->activeSelf = false;
        rewarded->activeSelf = true;
        // The panel is still up here, so a Show made from this callback is refused until Close.
        Answer(AdvertResult::Finished);
    }
    Draw();
}

void LocalAdverts::Answer(AdvertResult result) {
    // One answer per advert: the callback is gone once called.
    Done done = std::move(done_);
    // Cleared before the call, because the callback may start a new advert and store its own
    // callback here.
    done_ = nullptr;
    if (done) done(placement_, result);
}

void LocalAdverts::Draw() {
    // Rounded up, so 4.2 seconds shows "5" and the final second shows "1".
    countText->text = left > 0 ? std::to_string(static_cast<int32_t>(std::ceil(left))) : "";
    countText->Owner().activeSelf = left > 0;
    skipLabel->activeSelf = left > 0;
    doneLabel->activeSelf = left <= 0;
    // With 12 of 30 seconds left the bar reaches 0.6 of its track.
    if (bar->rect) bar->rect->anchorMax.x = seconds > 0 ? 1.0f - left / seconds : 1.0f;
}

}  // namespace turfswap
