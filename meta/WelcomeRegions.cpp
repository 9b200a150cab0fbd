/*
 * Sends the region request and turns its answer into a log line and a callback. Update polls the
 * client, and it is from there that an answer comes in.
 */
#include "meta/WelcomeRegions.h"

#include "platform/engine/Engine.h"
#include "rules/Services.h"

namespace turfswap {

WelcomeRegions::WelcomeRegions(Engine& engine, const std::string& host, std::uint16_t port, DebugLog& log)
    : log_(log), backend_(loop_, host, port) {
    backend_.SetLog([this](const std::string& line) { log_.LogError(line); });
    behaviour_ = engine.AddBehaviour(*this);
}

void WelcomeRegions::Fetch(Fetched fetched) {
    backend_.GetRegions(
        [this, fetched](const std::vector<RegionPing>& regions) {
            std::string list;
            for (const RegionPing& r : regions)
                list += (list.empty() ? "" : ", ") + r.code + " " + std::to_string(r.ping) + " ms";
            log_.Log("Welcome: the regions " + list);
            if (fetched) fetched(regions);
        },
        [this](const BackendError& e) {
            // On failure the callback is not called, so the caller keeps the list it already
            // shows.
            log_.Log("Welcome: no regions, the pinned one alone: " + e.Report());
        });
}

}  // namespace turfswap
