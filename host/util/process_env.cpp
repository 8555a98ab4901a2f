/*
 * Sets environment variables only when the user has not set them, and records each name it sets in
 * a function-local list so that exactly those can be removed later.
 */
#include "util/process_env.h"

#include <glib.h>

namespace leafmere {
namespace {

std::vector<std::string>& names() {
  static std::vector<std::string> set;
  return set;
}

}  // namespace

void set_for_this_process(const char* name, const char* value) {
  if (g_getenv(name) != nullptr) return;
  g_setenv(name, value, FALSE);
  names().emplace_back(name);
}

const std::vector<std::string>& set_for_this_process_names() { return names(); }

}  // namespace leafmere
