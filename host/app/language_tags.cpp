/*
 * Turns GLib locale names into web language tags, then moves the tags of offered languages to the
 * front. The first function filters and rewrites names in list order and drops repeats; the second
 * regroups its result without changing the order inside either group.
 */
#include "app/language_tags.h"

#include <algorithm>

namespace leafmere {
namespace {

bool is_tag_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::vector<std::string> language_tags_from_locale_names(const std::vector<std::string_view>& locale_names) {
  std::vector<std::string> tags;
  for (std::string_view name : locale_names) {
    // "de_DE.UTF-8" and "sr_RS@latin" come again without their codeset and modifier.
    if (name.empty() || name.find_first_of(".@") != std::string_view::npos) continue;
    if (name == "C" || name == "POSIX") continue;
    if (!std::all_of(name.begin(), name.end(), is_tag_char)) continue;
    std::string tag(name);
    std::replace(tag.begin(), tag.end(), '_', '-');
    // Underscores become hyphens before the repeat check, so "de_DE" and "de-DE" give one "de-DE",
    // kept at the place of the first.
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  return tags;
}

std::vector<std::string> offered_languages_first(std::vector<std::string> tags,
                                                 const std::function<bool(std::string_view)>& offered) {
  // stable_partition keeps the order inside each group: {"sv-SE","fr-FR","fr"} with only "fr"
  // offered gives {"fr-FR","fr","sv-SE"}.
  std::stable_partition(tags.begin(), tags.end(), [&offered](const std::string& tag) {
    std::string primary = tag.substr(0, tag.find('-'));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return offered(primary);
  });
  return tags;
}

}  // namespace leafmere
