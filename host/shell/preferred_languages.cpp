/*
 * Builds the web context's language list from GLib's locale names, ordered so that languages with
 * a bundled locales table come first. The list is handed to WebKit as a null-terminated array.
 */
#include "shell/preferred_languages.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/language_tags.h"
#include "resources/resource_table.h"

namespace leafmere {

std::vector<std::string> preferred_language_tags() {
  std::vector<std::string_view> names;
  for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) names.emplace_back(*name);
  // A language is offered when the interface carries its message table.
  return offered_languages_first(language_tags_from_locale_names(names), [](std::string_view primary) {
    return find_resource("/locales/" + std::string(primary) + ".json") != nullptr;
  });
}

void apply_preferred_languages(WebKitWebContext* context) {
  const std::vector<std::string> tags = preferred_language_tags();
  if (tags.empty()) return;
  std::vector<const char*> list;
  list.reserve(tags.size() + 1);
  for (const std::string& tag : tags) list.push_back(tag.c_str());
  // WebKit reads the list up to this null; the pointers stay valid because tags outlives the call.
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

}  // namespace leafmere
