// Finding and loading the start layout file for the text match tools. The
// file sits in the source tree's assets folder; the tools look for it above
// their own executable, so every build folder finds the same file.
#pragma once

#include "rules/TileFormats.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace turfswap::cli {

class LayoutFile {
public:
    // The layout file, relative to the folder that holds assets/.
    static constexpr const char* kRelativePath = "assets/layouts/start_layouts.txt";
    // How many folders above the executable are searched.
    static constexpr int kSearchDepth = 6;

    // The default layout file: the first assets/ above the executable, or empty.
    static std::filesystem::path Find() {
        std::error_code error;
        std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
        if (error) dir = std::filesystem::current_path(error);
        for (int i = 0; i < kSearchDepth && !dir.empty(); ++i) {
            const auto candidate = dir / kRelativePath;
            if (std::filesystem::is_regular_file(candidate, error)) return candidate;
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
        return {};
    }

    // Loads the file into layouts; writes "file:line: problem" for each bad entry.
    // False when the file cannot be read.
    static bool Load(const std::filesystem::path& path, TileFormats& layouts, std::ostream& errors) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errors << "cannot read layout file "
                   << (path.empty() ? std::string(kRelativePath) : path.string()) << "\n";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        for (const LayoutProblem& problem : layouts.InitAndLoad(text.str()))
            errors << path.string() << ":" << problem.line << ": " << problem.message << "\n";
        return true;
    }
};

}  // namespace turfswap::cli
