// The link to the shared Redis: words travel as they stand (nothing a
// player types can become a command), pipelines hand back errors in place,
// scripts survive Redis forgetting them, a broken connection is opened
// again, and a Redis that is not there is a clear error, also to a server
// that is told to share it.
#include "server/RedisLink.h"
#include "server/Server.h"
#include "tests/server/support/TestRedis.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace turfswap::test {
namespace {

using server::RedisError;
using server::RedisLink;
using server::RedisReply;
using namespace std::string_literals;

TEST(RedisLink, WordsTravelAsTheyStand) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    const std::string key = redis.prefix + "name";
    // A value that would be two commands on a command line stays one value.
    const std::string tricky = "Pip\r\nDEL " + key + "\r\n\0x"s;
    link.Command({"SET", key, tricky});
    EXPECT_EQ(link.Command({"GET", key}).text, tricky);
    EXPECT_EQ(link.Command({"EXISTS", key}).integer, 1);
    EXPECT_TRUE(link.Command({"GET", redis.prefix + "missing"}).IsNil());
    EXPECT_THROW(link.Command({"INCR", key}), RedisError);  // an error reply is an error
}

TEST(RedisLink, PipelinesKeepErrorsInPlaceAndScriptsOutliveAFlush) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address);
    const std::string n = redis.prefix + "n";
    auto replies = link.Pipeline({{"SET", n, "5"}, {"HINCRBY", n, "x", "1"}, {"INCRBY", n, "2"}});
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].type, RedisReply::Type::Status);
    EXPECT_TRUE(replies[1].IsError());  // wrong type, and the next still runs
    EXPECT_EQ(replies[2].integer, 7);
    const std::string add = "return redis.call('INCRBY', KEYS[1], ARGV[1])";
    EXPECT_EQ(link.Script(add, {n}, {"3"}).integer, 10);
    link.Command({"SCRIPT", "FLUSH"});  // as after a restart of Redis
    EXPECT_EQ(link.Script(add, {n}, {"1"}).integer, 11);
    EXPECT_EQ(link.Command({"GET", n}).AsInt(), 11);
}

TEST(RedisLink, OpensABrokenConnectionAgain) {
    TURFSWAP_REQUIRE_REDIS(redis);
    RedisLink link(redis.address), other(redis.address);
    const std::int64_t id = link.Command({"CLIENT", "ID"}).integer;
    other.Command({"CLIENT", "KILL", "ID", std::to_string(id)});
    EXPECT_EQ(link.Command({"PING"}).text, "PONG");
    EXPECT_NE(link.Command({"CLIENT", "ID"}).integer, id);
}

TEST(RedisLink, SignsInWithThePasswordAndNamesNoPasswordWhenRefused) {
    TURFSWAP_REQUIRE_REDIS(redis);
    // Its own Redis, so that the other tests' connections never meet the password.
    const std::string port = std::to_string(20000 + getpid() % 20000);
    const std::string folder = ::testing::TempDir();
    const std::string start = "redis-server --port " + port + " --bind 127.0.0.1 --save '' --appendonly no " +
                              "--daemonize yes --requirepass s3cret-pass --dir " + folder + " --pidfile " +
                              folder + "/redis-" + port + ".pid > /dev/null";
    ASSERT_EQ(std::system(start.c_str()), 0);
    const std::string address = "127.0.0.1:" + port;
    std::unique_ptr<RedisLink> link;
    for (int i = 0; i < 50 && !link; ++i) {
        try {
            link = std::make_unique<RedisLink>(address, "s3cret-pass");
        } catch (const RedisError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Command({"PING"}).text, "PONG");
    // Signed in again after the connection is lost.
    const std::int64_t id = link->Command({"CLIENT", "ID"}).integer;
    link->Command({"CLIENT", "KILL", "ID", std::to_string(id)});
    EXPECT_EQ(link->Command({"PING"}).text, "PONG");
    for (const char* wrong : {"", "guess"}) {
        try {
            RedisLink(address, wrong).Command({"PING"});
            ADD_FAILURE() << "\"" << wrong << "\" was let in";
        } catch (const RedisError& e) {
            EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
        }
    }
    // Redis ends without answering: the link's try to reach it again fails, as it should.
    EXPECT_THROW(link->Command({"SHUTDOWN", "NOSAVE"}), RedisError);
}

TEST(RedisLink, NamesTheAddressWhenRedisIsNotThere) {
    struct Case {
        const char* address;
        bool badForm;
    };
    for (const Case c : {Case{"127.0.0.1", true}, Case{"127.0.0.1:0", true}, Case{":6379", true},
                         Case{"127.0.0.1:99999", true}, Case{"127.0.0.1:1", false}}) {
        try {
            RedisLink link(c.address, "", std::chrono::milliseconds(300));
            ADD_FAILURE() << c.address << " connected";
        } catch (const std::invalid_argument&) {
            EXPECT_TRUE(c.badForm) << c.address;
        } catch (const RedisError& e) {
            EXPECT_FALSE(c.badForm) << c.address;
            EXPECT_NE(std::string(e.what()).find(c.address), std::string::npos) << e.what();
        }
    }
}

TEST(SharedNodes, AServerOnARedisNeedsPostgresAndARedisThatAnswers) {
    TURFSWAP_REQUIRE_POSTGRES(postgres);
    struct Case {
        std::string redis, postgres, error;
    };
    const Case cases[] = {
        {"127.0.0.1:1", "", "setting --redis needs --postgres"},
        {"nonsense", postgres, "cannot reach Redis (setting redis): \"nonsense\" is not HOST:PORT"},
        {"127.0.0.1:1", postgres, "cannot reach Redis (setting redis): redis 127.0.0.1:1: "},
    };
    for (const Case& c : cases) {
        server::ServerSettings settings = server::ServerSettings::Defaults();
        ASSERT_FALSE(settings.Set("token-secret", std::string(40, 'k')));
        ASSERT_FALSE(settings.Set("redis", c.redis));
        ASSERT_FALSE(settings.Set("postgres", c.postgres));
        try {
            server::Server node(settings);
            ADD_FAILURE() << c.redis << " started";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace turfswap::test
