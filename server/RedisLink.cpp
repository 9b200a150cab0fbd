/*
 * Speaks to Redis through hiredis over one blocking connection. Command, Pipeline and Script hand
 * their words to Send, which connects when there is no connection, queues the commands, then reads
 * one reply for each and copies it with Convert. A broken connection is dropped and the batch gets
 * a second attempt, while an error answered by Redis is an ordinary reply to Send, which Command
 * and Script turn into a RedisError. They share context_, where null means not connected.
 */
#include "server/RedisLink.h"

#include <hiredis/hiredis.h>

#include <openssl/sha.h>

#include <charconv>
#include <cstdio>

namespace turfswap::server {

namespace {
// Makes a deep copy, calling itself for array elements, so the result outlives freeReplyObject. A
// type without a case here, nil among them, keeps the default Type::Nil.
RedisReply Convert(const redisReply* r) {
    RedisReply out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
            out.type = RedisReply::Type::Text;
            // The length is passed along because a Redis string may hold zero bytes.
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::Status;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Convert(r->element[i]));
            break;
        default:
            break;
    }
    return out;
}

// The 20 bytes of the digest become 40 lower-case hex digits, the form in which EVALSHA names a
// script.
std::string Sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char two[3];
    for (unsigned char b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}
}  // namespace

std::int64_t RedisReply::AsInt(std::int64_t fallback) const {
    if (type == Type::Integer) return integer;
    if (type != Type::Text) return fallback;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must fill the whole text: "12" gives 12, while "12a", "1.5", an empty text or a
    // value beyond 64 bits gives the fallback.
    return ec == std::errc() && end == text.data() + text.size() ? v : fallback;
}

std::pair<std::string, int> RedisLink::ParseAddress(const std::string& address) {
    // The last colon divides host from port, so "[::1]:6379" splits into "[::1]" and "6379".
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size())
        throw std::invalid_argument("\"" + address + "\" is not HOST:PORT");
    int port = 0;
    const char* digits = address.data() + colon + 1;
    auto [end, ec] = std::from_chars(digits, address.data() + address.size(), port);
    // Stopping before the end catches "6379x"; the range check is still needed for numbers that
    // parse, such as 0 or 70000.
    if (ec != std::errc() || end != address.data() + address.size() || port < 1 || port > 65535)
        throw std::invalid_argument("\"" + address + "\" has no port from 1 to 65535");
    std::string host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return {host, port};
}

RedisLink::RedisLink(std::string address, std::string password, std::chrono::milliseconds timeout)
    : address_(std::move(address)), password_(std::move(password)), timeout_(timeout) {
    auto [host, port] = ParseAddress(address_);
    host_ = host;
    port_ = port;
    // When this throws, the destructor does not run, so Connect has to free the context itself
    // before it fails.
    Connect();
}

RedisLink::~RedisLink() {
    Drop();
}

void RedisLink::Connect() {
    // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval tv{static_cast<time_t>(timeout_.count() / 1000),
               static_cast<suseconds_t>(timeout_.count() % 1000 * 1000)};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, tv);
    if (!context_) Fail("cannot make a connection");
    // hiredis reports a failed connection through a context with err set, which still has to be
    // freed.
    if (context_->err) {
        // errstr lies inside the context, so it is copied before Drop frees it.
        std::string why = context_->errstr;
        Drop();
        Fail(why);
    }
    // The timeout above covers connecting only; this one bounds the reads and writes that follow,
    // AUTH included.
    redisSetTimeout(context_, tv);
    if (password_.empty()) return;
    const char* argv[] = {"AUTH", password_.data()};
    const size_t lengths[] = {4, password_.size()};
    auto* reply = static_cast<redisReply*>(redisCommandArgv(context_, 2, argv, lengths));
    const bool refused = !reply || reply->type == REDIS_REPLY_ERROR;
    if (reply) freeReplyObject(reply);
    if (refused) {
        // Leaves context_ null, so a later Send connects and signs in anew instead of using a link
        // without its sign-in.
        Drop();
        Fail("the password (setting redis-password) was refused");
    }
}

void RedisLink::Drop() {
    if (context_) redisFree(context_);
    context_ = nullptr;
}

void RedisLink::Fail(const std::string& what) {
    throw RedisError("redis " + address_ + ": " + what);
}

// Returns exactly one reply per command, in order, or throws. The second attempt sends the whole
// batch again from its first command, whichever replies had already come in. A failure inside
// Connect leaves at once, without a further attempt.
std::vector<RedisReply> RedisLink::Send(const std::vector<std::vector<std::string>>& commands) {
    for (int attempt = 0;; ++attempt) {
        if (!context_) Connect();
        bool broken = false;
        for (const auto& words : commands) {
            std::vector<const char*> argv;
            std::vector<size_t> lengths;
            for (const auto& w : words) {
                argv.push_back(w.data());
                lengths.push_back(w.size());
            }
            // This only adds the command to hiredis's output buffer, copying the words; the first
            // redisGetReply below sends the batch.
            if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                       lengths.data()) != REDIS_OK) {
                broken = true;
                break;
            }
        }
        std::vector<RedisReply> replies;
        // Reading as many replies as commands keeps the connection in step: one left unread would
        // be taken for the answer to the next batch.
        while (!broken && replies.size() < commands.size()) {
            void* raw = nullptr;
            if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
                broken = true;
                break;
            }
            replies.push_back(Convert(static_cast<redisReply*>(raw)));
            freeReplyObject(raw);
        }
        if (!broken) return replies;
        // A connection that broke (Redis restarted, a timeout) is tried once more afresh.
        std::string why = context_ && context_->errstr[0] ? context_->errstr : "connection lost";
        Drop();
        if (attempt > 0) Fail(why);
    }
}

RedisReply RedisLink::Command(const std::vector<std::string>& words) {
    RedisReply reply = std::move(Send({words}).front());
    if (reply.IsError()) Fail((words.empty() ? std::string() : words.front()) + ": " + reply.text);
    return reply;
}

std::vector<RedisReply> RedisLink::Pipeline(const std::vector<std::vector<std::string>>& commands) {
    // An empty batch returns without touching the connection.
    if (commands.empty()) return {};
    return Send(commands);
}

// Tries the short EVALSHA first. On NOSCRIPT it sends EVAL with the full source, which also makes
// Redis keep the script, so the next call gets by with the digest again.
RedisReply RedisLink::Script(const std::string& source, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args) {
    std::string digest;
    // The full source is compared, and a digest is never empty, so an empty one below means the
    // source is new to this link.
    for (auto& [text, sha] : scripts_)
        if (text == source) digest = sha;
    if (digest.empty()) {
        digest = Sha1Hex(source);
        scripts_.emplace_back(source, digest);
    }
    auto words = [&](const char* verb, const std::string& body) {
        // Redis needs the key count to tell keys from arguments: keys a and b with argument x give
        // EVALSHA, digest, 2, a, b, x.
        std::vector<std::string> w{verb, body, std::to_string(keys.size())};
        w.insert(w.end(), keys.begin(), keys.end());
        w.insert(w.end(), args.begin(), args.end());
        return w;
    };
    RedisReply reply = std::move(Send({words("EVALSHA", digest)}).front());
    // Redis forgets scripts when it restarts: the whole script goes once more.
    if (reply.IsError() && reply.text.rfind("NOSCRIPT", 0) == 0)
        reply = std::move(Send({words("EVAL", source)}).front());
    if (reply.IsError()) Fail("script: " + reply.text);
    return reply;
}

}  // namespace turfswap::server
