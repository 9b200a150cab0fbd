// The game's debug log on spdlog. Messages are written as given, one per
// line, so the texts the game quotes appear exactly; errors go out at error
// level. Used by every layer through the DebugLog interface.
#pragma once

#include "rules/Services.h"

#include <memory>

namespace spdlog {
class logger;
}

namespace turfswap {

class SpdlogDebugLog final : public DebugLog {
public:
    // Logs to standard error.
    SpdlogDebugLog();
    // Logs through a logger the caller set up (sinks, pattern).
    explicit SpdlogDebugLog(std::shared_ptr<spdlog::logger> logger);
    // Writes an ordinary message.
    void Log(std::string_view text) override;
    // Writes an error message.
    void LogError(std::string_view text) override;

private:
    std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace turfswap
