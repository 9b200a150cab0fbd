// The forms a server address may take, and which setting names it.
#include "platform/net/ServerAddress.h"

#include <gtest/gtest.h>

namespace turfswap::test {
namespace {

// Each row pairs a text with the host and port that ServerAddress::Read must yield, or with a null
// host when it must refuse; a separate test covers the precedence in ServerAddress::Choose.
struct AddressCase {
    const char* text;
    const char* host;  // nullptr: not an address
    int port;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase; without it a failing row prints as raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class AddressForms : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressForms, ReadAsHostAndPort) {
    const AddressCase& c = GetParam();
    std::string error;
    auto a = ServerAddress::Read(c.text, &error);
    // A refusal must also quote the offending text in its error; the row's port is not compared.
    if (!c.host) {
        EXPECT_FALSE(a) << c.text;
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
}

// Ports 1 and 65535 bound the range, hence the refused 0 and 65536; a missing port reads as 8437.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressForms,
    ::testing::Values(AddressCase{"127.0.0.1:9000", "127.0.0.1", 9000},
                      AddressCase{"http://10.0.0.2:8437/", "10.0.0.2", 8437},
                      AddressCase{"ws://10.0.0.2:1", "10.0.0.2", 1},
                      AddressCase{"10.0.0.3", "10.0.0.3", 8437}, AddressCase{"127.0.0.1:0", nullptr, 0},
                      AddressCase{"127.0.0.1:65536", nullptr, 0}, AddressCase{"127.0.0.1:80x", nullptr, 0},
                      AddressCase{":9000", nullptr, 0}, AddressCase{"http://host:1/api", nullptr, 0},
                      AddressCase{"", nullptr, 0}));

TEST(AddressSetting, TheFlagThenTheEnvironmentThenTheStoredOne) {
    EXPECT_EQ(ServerAddress::Choose("a:1", "b:2", "c:3"), "a:1");
    EXPECT_EQ(ServerAddress::Choose("", "b:2", "c:3"), "b:2");
    EXPECT_EQ(ServerAddress::Choose("", "", "c:3"), "c:3");
    EXPECT_EQ(ServerAddress::Choose("", "", ""), "");
}

}  // namespace
}  // namespace turfswap::test
