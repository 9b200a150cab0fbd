#include "platform/core/SpdlogDebugLog.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace turfswap {

namespace {
// Only the message: quoted log texts stay exactly as the game writes them.
constexpr const char* kPattern = "%v";
}  // namespace

SpdlogDebugLog::SpdlogDebugLog() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    logger_ = std::make_shared<spdlog::logger>("turfswap", sink);
    logger_->set_pattern(kPattern);
    logger_->set_level(spdlog::level::trace);
}

SpdlogDebugLog::SpdlogDebugLog(std::shared_ptr<spdlog::logger> logger) : logger_(std::move(logger)) {}

void SpdlogDebugLog::Log(std::string_view text) {
    if (logger_) logger_->info("{}", text);
}

void SpdlogDebugLog::LogError(std::string_view text) {
    if (logger_) logger_->error("{}", text);
}

}  // namespace turfswap
