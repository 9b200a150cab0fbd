#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace turfswap::server {

// One server setting: its flag name (`--name`), environment variable
// (TURFSWAP_NAME), built-in value, range and help. Secrets have no built-in
// value and are never printed.
struct SettingSpec {
    enum class Kind { Int, Text };
    const char* name;
    Kind kind;
    const char* builtIn;  // nullptr: no built-in value
    std::int64_t min;     // Int: lowest value; Text: shortest length
    std::int64_t max;     // Int: highest value; Text: longest length
    bool secret;
    const char* help;
    const char* choices = nullptr;  // Text: the allowed values, comma-separated
};

// The server's settings, read from the command line and the environment
// (the command line wins) and checked against the one table that also
// writes `--help`. Everyone in the server reads settings from here.
class ServerSettings {
public:
    // The table of every setting, in `--help` order.
    static const std::vector<SettingSpec>& Table();

    // Parses argv-style arguments (without the program name) and the
    // environment; returns an error text for an unknown flag or a bad value.
    static std::optional<std::string> Parse(const std::vector<std::string>& args, ServerSettings& out,
                                            bool readEnvironment = true);

    // The settings with their built-in values only (tests fill in the rest).
    static ServerSettings Defaults();

    // `--help` text: every setting with its variable, default, range and help.
    static std::string HelpText();

    // Name of the environment variable of a setting.
    static std::string EnvName(const std::string& name);

    // Value of an integer setting.
    std::int64_t Int(const std::string& name) const;
    // Value of a text setting ("" when unset).
    const std::string& Text(const std::string& name) const;
    // The regions the room service offers (setting regions), in the order given.
    std::vector<std::string> Regions() const;
    // Sets a value after checking it against the table; returns an error text.
    std::optional<std::string> Set(const std::string& name, const std::string& value);
    // Settings that have no value although they need one.
    std::vector<std::string> Missing() const;
    // One line listing every non-secret setting, for the start-up log.
    std::string Describe() const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace turfswap::server
