/*
 * Decides whether an address may go to another program. Any control character refuses it and the
 * support page pattern admits it. Otherwise its scheme decides, and http(s) also needs a parsed,
 * non-empty host.
 */
#include "app/opener_scope.h"

#include <glib.h>

#include <algorithm>
#include <string>

namespace leafmere {
namespace {

std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return g_ascii_isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  if (!valid || !g_ascii_isalpha(scheme[0])) return {};
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(g_ascii_tolower(c)); });
  return scheme;
}

}  // namespace

bool is_openable_url(std::string_view url) {
  // Control characters never belong in an address handed to another program.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return false;
  }
  const std::string text(url);
  // The glob is matched against the exact text, so letter case counts here.
  if (g_pattern_match_simple(std::string(kSupportPagePattern).c_str(), text.c_str())) return true;

  const std::string scheme = scheme_of(url);
  if (scheme == "mailto" || scheme == "tel") return true;
  if (scheme == "http" || scheme == "https") {
    // A web address needs a host: "https:foo" or "http:///x" open nothing sensible.
    g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    return uri != nullptr && g_uri_get_host(uri) != nullptr && *g_uri_get_host(uri) != '\0';
  }
  return false;
}

}  // namespace leafmere
