// Runs an executable of the project as a process, with a given standard
// input, and collects its standard output, standard error and exit status.
// The process tests of the command-line tools use it.
#pragma once

#include <sys/wait.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace turfswap::test {

struct ProcessResult {
    int status = -1;  // the exit status, -1 when the process did not exit normally
    std::string out;
    std::string err;

    // The standard output split into lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

class ProcessRun {
public:
    // Runs "executable arguments" (arguments as shell words) with input on standard input.
    static ProcessResult Run(const std::string& executable, const std::string& arguments,
                             const std::string& input) {
        const auto dir =
            std::filesystem::temp_directory_path() /
            ("turfswap-process-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(dir);
        const auto in = dir / "in", out = dir / "out", err = dir / "err";
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = "'" + executable + "' " + arguments + " <'" + in.string() + "' >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ProcessResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = Read(out);
        result.err = Read(err);
        std::filesystem::remove_all(dir);
        return result;
    }

private:
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static inline int counter_ = 0;
};

}  // namespace turfswap::test
