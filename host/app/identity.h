#pragma once
// Who the application is: the name the shell reports, the version shown to the user, and the
// identifier that keys the data folder and the single-instance guard.
#include <string_view>

namespace leafmere {

struct Identity {
  std::string_view product_name;
  std::string_view version;
  std::string_view identifier;
};

inline constexpr Identity kIdentity{"leafmere", "2.8.8", "com.tovaro.app"};

}  // namespace leafmere
