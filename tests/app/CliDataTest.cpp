// turfswap-cli finds the game's data wherever it runs from: a copy far from
// its build, an install with its own data beside it, or the folder --assets
// names.
#include "tests/support/ProcessRun.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace turfswap::test {
namespace {

namespace fs = std::filesystem;

// A 7 x 7 match needs the start layouts; the platform seed fixes the pick.
constexpr const char* kSevenMatch = "match --size 7 --seed 4242 --platform-seed 3";

std::string LayoutText() {
    std::ifstream in(fs::path(TURFSWAP_ASSETS) / "layouts/start_layouts.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program copied to `to`, as an install or a moved build would hold it.
fs::path CopyProgram(const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(TURFSWAP_CLI, to);
    return to;
}

// A data folder holding the game's layouts and, after them, a block of two rows that is reported.
void WriteLayouts(const fs::path& assets) {
    fs::create_directories(assets / "layouts");
    std::ofstream(assets / "layouts/start_layouts.txt", std::ios::binary)
        << LayoutText() << "\n.......\n.......\n\n";
}

TEST(CliData, ACopyFarFromItsBuildFindsTheBuildsData) {
    const ProcessResult here = ProcessRun::Run(TURFSWAP_CLI, kSevenMatch, "");
    ASSERT_EQ(here.status, 0) << here.err;
    TempFolder folder;
    const ProcessResult copy = ProcessRun::Run(CopyProgram(folder.path() / "turfswap-cli"), kSevenMatch, "");
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(copy.out, here.out);
}

TEST(CliData, AnInstallReadsItsOwnDataAndAssetsNamesAnother) {
    TempFolder folder;
    const fs::path prefix = folder.path() / "prefix";
    const fs::path program = CopyProgram(prefix / TURFSWAP_INSTALL_BINDIR / "turfswap-cli");
    const fs::path installed = prefix / TURFSWAP_INSTALL_DATA;
    WriteLayouts(installed);
    const ProcessResult fromInstall = ProcessRun::Run(program, kSevenMatch, "");
    EXPECT_EQ(fromInstall.status, 0) << fromInstall.err;
    EXPECT_NE(fromInstall.err.find((installed / "layouts/start_layouts.txt").string() + ":"),
              std::string::npos)
        << fromInstall.err;

    const fs::path other = folder.path() / "other";
    WriteLayouts(other);
    const ProcessResult named =
        ProcessRun::Run(program, std::string(kSevenMatch) + " --assets " + other.string(), "");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_NE(named.err.find((other / "layouts/start_layouts.txt").string() + ":"), std::string::npos)
        << named.err;
    EXPECT_EQ(named.out, fromInstall.out);

    const ProcessResult missing = ProcessRun::Run(
        program, std::string(kSevenMatch) + " --assets " + (folder.path() / "none").string(), "");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read layout file " + (folder.path() / "none").string()),
              std::string::npos)
        << missing.err;
}

}  // namespace
}  // namespace turfswap::test
