#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace turfswap::server {

// One reply of Redis, as plain data.
struct RedisReply {
    enum class Type { Nil, Integer, Text, Status, Error, Array };
    Type type = Type::Nil;
    std::int64_t integer = 0;
    std::string text;  // a bulk string, a status or an error's message
    std::vector<RedisReply> elements;

    bool IsNil() const { return type == Type::Nil; }
    bool IsError() const { return type == Type::Error; }
    // The integer, or a bulk string holding one (what ZSCORE and HGET answer); `fallback` otherwise.
    std::int64_t AsInt(std::int64_t fallback = 0) const;
};

// Redis could not be reached, or answered a command with an error.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A connection to the Redis the server nodes share, used from one thread.
// Every argument of a command travels as its own length-prefixed string,
// so a player's name or a room's name can never turn into another command.
// A connection that breaks is opened again once before a command fails;
// a command that fails throws RedisError naming the address. Replies that
// are errors throw too, except from Pipeline, which hands them back.
class RedisLink {
public:
    // "HOST:PORT"; throws std::invalid_argument for anything else.
    static std::pair<std::string, int> ParseAddress(const std::string& address);

    // Connects at once, signing in with `password` when one is given (and again on every
    // reconnection); throws RedisError when Redis is not there or refuses the password.
    explicit RedisLink(std::string address, std::string password = {},
                       std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // One command, its words as given.
    RedisReply Command(const std::vector<std::string>& words);
    // Several commands in one round trip; their replies in order, errors among them.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    // Runs a Lua script (by its digest once Redis knows it).
    RedisReply Script(const std::string& source, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args);

    const std::string& Address() const { return address_; }

private:
    void Connect();
    void Drop();
    std::vector<RedisReply> Send(const std::vector<std::vector<std::string>>& commands);
    [[noreturn]] void Fail(const std::string& what);

    std::string address_;
    std::string host_;
    int port_ = 0;
    std::string password_;  // never logged
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
    std::vector<std::pair<std::string, std::string>> scripts_;  // source -> digest
};

}  // namespace turfswap::server
