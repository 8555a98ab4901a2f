#pragma once
// Which addresses the page may hand to the user's default programs.
#include <string_view>

namespace leafmere {

// The tip page's address pattern ("*" matches any text).
inline constexpr std::string_view kSupportPagePattern = "https://www.buymeacoffee.com/*";

// True for the support page pattern, any mailto: or tel: address and any http(s) address.
bool is_openable_url(std::string_view url);

}  // namespace leafmere
