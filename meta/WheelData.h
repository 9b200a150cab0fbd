// The reward wheel's tuning, as data (assets/wheel.json): per amount category
// its chance weight, its multiplier of the base amount, its segment
// background and its coin-pile icon. Reading checks every member and reports
// each problem with the file and the entry ("rewardAmountMults[2]: ..."); a
// file with any problem is refused as a whole and the defaults below stand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace turfswap {

struct WheelData {
    std::vector<int32_t> rewardAmountChanceWeights{50, 30, 15, 5};
    std::vector<int32_t> rewardAmountMults{1, 2, 4, 8};
    std::vector<std::string> pieceBGs{"wheel_piece_0.svg", "wheel_piece_1.svg", "wheel_piece_2.svg",
                                      "wheel_piece_3.svg"};
    std::vector<std::string> amountIcons{"coin_pile_0.svg", "coin_pile_1.svg", "coin_pile_2.svg",
                                         "coin_pile_3.svg"};

    int32_t Categories() const { return static_cast<int32_t>(rewardAmountMults.size()); }

    // Reads the file's text, named as the file it came from; every problem is appended to
    // problems and, on any, the defaults come back. Art names are checked against `art`
    // when it is given.
    static WheelData Read(const std::string& text, const std::string& file,
                          std::vector<std::string>& problems, const std::filesystem::path& art = {});
    static WheelData ReadFile(const std::filesystem::path& file, std::vector<std::string>& problems,
                              const std::filesystem::path& art = {});
};

}  // namespace turfswap
