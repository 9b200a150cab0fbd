/*
 * Checks how the data folder is chosen and how its command line flag is read. Both tests walk a
 * table of cases: one feeds a flag and a fake environment to Resolve, the other feeds argument
 * lists to FindFlag. The real environment is not consulted, so the results don't depend on the
 * machine.
 */
#include "platform/store/DataFolder.h"
#include "tests/support/FakeEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace turfswap {
namespace {

using test::FakeEnvironment;

TEST(DataFolder, FlagThenEnvironmentThenPlatformFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> flag;
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    // The flag and TURFSWAP_DATA_DIR are taken as they stand, while XDG_DATA_HOME gains /turfswap
    // and HOME gains /.local/share/turfswap. An empty or relative value falls through to the next
    // source and is no error.
    const std::vector<Case> cases = {
        {"flag wins", "/srv/flag", {{"TURFSWAP_DATA_DIR", "/srv/env"}, {"HOME", "/home/p"}}, "/srv/flag"},
        {"environment next",
         std::nullopt,
         {{"TURFSWAP_DATA_DIR", "/srv/env"}, {"HOME", "/home/p"}},
         "/srv/env"},
        {"empty variable ignored",
         std::nullopt,
         {{"TURFSWAP_DATA_DIR", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/turfswap"},
        {"xdg data home",
         std::nullopt,
         {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}},
         "/x/data/turfswap"},
        {"relative xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/turfswap"},
        {"home default", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/turfswap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFolder::Resolve(c.flag, FakeEnvironment(c.environment)),
                  std::filesystem::path(c.expected));
    }
    EXPECT_EQ(DataFolder::StoreFile("/srv/flag"), std::filesystem::path("/srv/flag/profile.db"));
}

TEST(DataFolder, FindsTheFlagInEitherSpelling) {
    struct Case {
        std::vector<const char*> args;
        std::optional<std::string> folder;
        bool error;
    };
    // The last flag wins, whichever spelling it uses: /tmp/a followed by /tmp/c gives /tmp/c. A
    // missing or empty value is an error, but --data-directory merely shares a prefix and is
    // ignored.
    const std::vector<Case> cases = {
        {{"turfswap"}, std::nullopt, false},
        {{"turfswap", "--gallery"}, std::nullopt, false},
        {{"turfswap", "--data-dir", "/tmp/a"}, "/tmp/a", false},
        {{"turfswap", "--data-dir=/tmp/b", "--gallery"}, "/tmp/b", false},
        {{"turfswap", "--data-dir=/tmp/a", "--data-dir", "/tmp/c"}, "/tmp/c", false},
        {{"turfswap", "--data-dir"}, std::nullopt, true},
        {{"turfswap", "--data-dir="}, std::nullopt, true},
        {{"turfswap", "--data-directory=/x"}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        auto result = DataFolder::FindFlag(static_cast<int>(c.args.size()), c.args.data());
        EXPECT_EQ(result.folder, c.folder);
        EXPECT_EQ(!result.error.empty(), c.error) << result.error;
    }
}

}  // namespace
}  // namespace turfswap
