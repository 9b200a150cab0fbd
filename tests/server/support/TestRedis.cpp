/*
 * Finds the test Redis through the environment or the fixture's addr file, checks that it can be
 * used, and pairs its address with a new key prefix. Tests share the one server and stay apart
 * only by putting that prefix before their keys.
 */
#include "tests/server/support/TestRedis.h"

#include "server/RedisLink.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>

namespace turfswap::test {

std::optional<TestRedisPlace> TestRedis(std::string& whyNot) {
    std::string address;
    if (const char* env = std::getenv("TURFSWAP_TEST_REDIS")) {
        address = env;
    } else {
        std::ifstream in(std::string(TURFSWAP_REDIS_STATE) + "/addr");
        std::getline(in, address);
        if (address.empty()) {
            whyNot = "no test Redis: run the tests through ctest (fixture redis_start)";
            return std::nullopt;
        }
    }
    if (address.rfind("unavailable:", 0) == 0) {
        whyNot = "no test Redis: " + address.substr(12);
        return std::nullopt;
    }
    try {
        server::RedisLink link(address);
        // Tried before a prefix is made, so that an exception here becomes a reason in whyNot.
        link.Command({"PING"});
    } catch (const std::exception& e) {
        whyNot = std::string("test Redis not reachable: ") + e.what();
        return std::nullopt;
    }
    static std::atomic<int> counter{0};
    // The prefix looks like t812_0_4711: and its closing colon parts it from the key.
    return TestRedisPlace{address, "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
                                       std::to_string(std::random_device{}() % 100000) + ":"};
}

}  // namespace turfswap::test
