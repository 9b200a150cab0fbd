/*
 * Checks that the debug log passes each text to its spdlog logger unchanged, one line per call,
 * with Log at info level and LogError at error level, and that a log built without a logger
 * accepts text without throwing.
 */
#include "platform/core/SpdlogDebugLog.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <sstream>

namespace turfswap {
namespace {

TEST(SpdlogDebugLog, WritesTextsExactlyOnePerLine) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    auto logger = std::make_shared<spdlog::logger>("test", sink);
    // Only level and text are printed, so no timestamp spoils the exact comparison below.
    logger->set_pattern("%l|%v");
    SpdlogDebugLog log(logger);
    log.Log("Getting helpers...");
    log.LogError("Width and height not the same");
    // Taken as a format string, the braces would ask for an argument; they must come out as
    // written.
    log.Log("{} braces stay");
    logger->flush();
    EXPECT_EQ(out.str(),
              "info|Getting helpers...\n"
              "error|Width and height not the same\n"
              "info|{} braces stay\n");
}

TEST(SpdlogDebugLog, DefaultLoggerDoesNotThrow) {
    SpdlogDebugLog log;
    EXPECT_NO_THROW(log.Log("seed 12345"));
}

}  // namespace
}  // namespace turfswap
