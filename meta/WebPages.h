// Opening a web page in the player's browser: the privacy policy, the terms of
// service and the store pages. The game hands the address to the platform's
// own opener; the tests record what was asked.
#pragma once

#include <string>

namespace turfswap {

class WebPages {
public:
    virtual ~WebPages() = default;
    // Opens an address; false when it was refused or could not be opened.
    virtual bool Open(const std::string& address) = 0;
};

}  // namespace turfswap
