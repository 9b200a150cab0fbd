// The start-up's settings, as data (assets/startup.json): the two debug tap
// codes, the web pages the game opens (privacy policy, terms of service, the
// store pages of the update prompt) and the word lists the first-run welcome
// builds its proposed nickname from. Reading checks every member and reports
// each problem with the file and the entry ("pages.terms: ..."); a file with
// any problem is refused as a whole and the game keeps the defaults below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace turfswap {

// The web pages the game opens; each an http or https address.
struct PageLinks {
    std::string privacy;       // the privacy policy
    std::string terms;         // the terms of service
    std::string storeAndroid;  // the game's page in the Android app store
    std::string storeIos;      // the game's short link in the iOS app store
};

// The proposed nickname: a word of each list and a number from 1 to maxNumber - 1.
struct NicknameWords {
    std::vector<std::string> first{"Matcher"};
    std::vector<std::string> second{""};
    int32_t maxNumber = 9999;
};

struct StartupData {
    // The coin code and the wipe code, tapped digit by digit.
    std::array<std::string, 2> cheats{"15432543", "1552325"};
    PageLinks pages;
    NicknameWords nicknames;

    // Reads the file's text, named as the file it came from; every problem is appended to
    // problems (with the file and the entry) and, on any, the defaults come back.
    static StartupData Read(const std::string& text, const std::string& file,
                            std::vector<std::string>& problems);
    // Whether an address is one the game may hand to the browser: http or https, no spaces or
    // control characters.
    static bool WebAddress(const std::string& address);
};

}  // namespace turfswap
