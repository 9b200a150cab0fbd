// `turfswap-cli bench` prints the same signature on every build: the release
// and the sanitizer builds both run this test against the pinned value.
#include "tests/support/ProcessRun.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

// The signature of the fixed seeded matches. It changes only when the rules,
// the generator, the start layouts or the bench's match list change on purpose.
constexpr const char* kBenchSignature = "bedbdbe24ee5b50c";

TEST(CliBench, SignatureIsPinned) {
    const ProcessResult result = ProcessRun::Run(TURFSWAP_CLI, "bench", "");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kBenchSignature) + "\n");
    EXPECT_NE(result.err.find("20 matches"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace turfswap::test
