/*
 * Checks how server settings are parsed, defaulted, reported and documented. Parse fills the
 * ServerSettings passed to it and returns an empty optional on success or the error text on
 * failure, so ASSERT_FALSE on its result means the parse worked. Tests that pass false as the
 * third argument supply every value on the command line; the environment test leaves it out so
 * that variables are read too.
 */
#include "server/ServerSettings.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <cstdlib>

using turfswap::server::ServerSettings;

namespace {
// Exactly 32 characters, the shortest length the parser accepts; trimming it would make the
// passing cases fail.
const std::string kSecret = "0123456789abcdef0123456789abcdef";
}

TEST(ServerSettings, ParsesFlagsAndRefusesBadValues) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        // Looked for inside the error, so the rest of the wording may change; left empty where ok
        // is true.
        std::string errorPart;
    };
    const Case cases[] = {
        {{"--port", "9000", "--token-secret", kSecret}, true, ""},
        {{"--port=9000", "--token-secret=" + kSecret}, true, ""},
        {{"--port", "70000"}, false, "must be from 0 to 65535"},
        {{"--port", "12ab"}, false, "not a whole number"},
        {{"--token-secret", "short"}, false, "length must be from 32"},
        {{"--no-such", "1"}, false, "unknown setting --no-such"},
        {{"--port"}, false, "needs a value"},
        {{"stray"}, false, "unexpected argument"},
        {{"--log-level", "loud"}, false, "must be one of trace,debug"},
        {{"--log-level", "warn"}, true, ""},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        auto err = ServerSettings::Parse(c.args, s, false);
        EXPECT_EQ(!err, c.ok) << c.args.front();
        if (err) {
            EXPECT_NE(err->find(c.errorPart), std::string::npos) << *err;
        }
    }
    ServerSettings s;
    ASSERT_FALSE(ServerSettings::Parse({"--port", "9000"}, s, false));
    EXPECT_EQ(s.Int("port"), 9000);
    EXPECT_EQ(s.Text("app-version"), turfswap::kVersion);
}

TEST(ServerSettings, SecretHasNoBuiltInValueAndIsNeverDescribed) {
    ServerSettings s;
    ASSERT_FALSE(ServerSettings::Parse({}, s, false));
    // A missing secret does not fail the parse; it is only listed here.
    EXPECT_EQ(s.Missing(), std::vector<std::string>{"token-secret"});
    ASSERT_FALSE(
        ServerSettings::Parse({"--token-secret", kSecret, "--postgres", "password=hunter2"}, s, false));
    EXPECT_TRUE(s.Missing().empty());
    EXPECT_EQ(s.Describe().find(kSecret), std::string::npos);
    EXPECT_EQ(s.Describe().find("hunter2"), std::string::npos);
}

TEST(ServerSettings, EnvironmentIsReadAndTheCommandLineWins) {
    setenv("TURFSWAP_REGIONS", "us,eu", 1);
    setenv("TURFSWAP_IDLE_TIMEOUT", "45", 1);
    ServerSettings s;
    ASSERT_FALSE(ServerSettings::Parse({"--idle-timeout", "50"}, s));
    EXPECT_EQ(s.Text("regions"), "us,eu");
    EXPECT_EQ(s.Int("idle-timeout"), 50);
    // The last argument, 1, lets setenv replace the 45 set above. This value is refused, and the
    // error must name the variable, not the flag.
    setenv("TURFSWAP_IDLE_TIMEOUT", "1", 1);
    auto err = ServerSettings::Parse({}, s);
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("TURFSWAP_IDLE_TIMEOUT"), std::string::npos);
    unsetenv("TURFSWAP_REGIONS");
    unsetenv("TURFSWAP_IDLE_TIMEOUT");
}

TEST(ServerSettings, HelpDocumentsEverySetting) {
    std::string help = ServerSettings::HelpText();
    for (const auto& spec : ServerSettings::Table()) {
        // The trailing space stops a longer name from matching, as --redis-prefix would for
        // --redis.
        EXPECT_NE(help.find(std::string("--") + spec.name + " "), std::string::npos) << spec.name;
        EXPECT_NE(help.find(ServerSettings::EnvName(spec.name)), std::string::npos) << spec.name;
    }
}
