#include "app/first_picture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace leafmere {
namespace {

// The interface's languages and the tag each writes on the root (ui/i18n-lookup.js,
// LOCALE_TAGS; tests/ui/first-picture.test.mjs keeps the two together).
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kLocaleTags{{
    {"en", "en"}, {"zh", "zh-CN"}, {"hi", "hi"}, {"es", "es"}, {"ar", "ar"},
    {"bn", "bn"}, {"fr", "fr"}, {"ru", "ru"}, {"pt", "pt-BR"}, {"ur", "ur"},
}};
constexpr std::array<std::string_view, 2> kRightToLeft{"ar", "ur"};

const std::string_view* tag_of(std::string_view id) {
  for (const auto& [locale, tag] : kLocaleTags) {
    if (locale == id) return &tag;
  }
  return nullptr;
}

std::string primary_subtag(std::string_view tag) {
  std::string primary(tag.substr(0, tag.find('-')));
  std::transform(primary.begin(), primary.end(), primary.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return primary;
}

// The page's own choice when nothing is stored: the first language it offers (the geo lookup
// after that is the page's to make; the host leaves the root as it is then).
std::string language_choice(const nlohmann::json& settings, const std::vector<std::string>& languages) {
  if (settings.is_object()) {
    const auto stored = settings.find("locale");
    if (stored != settings.end() && stored->is_string() && tag_of(stored->get<std::string>())) {
      return stored->get<std::string>();
    }
  }
  for (const std::string& tag : languages) {
    if (std::string primary = primary_subtag(tag); tag_of(primary)) return primary;
  }
  return {};
}

}  // namespace

FirstPicture first_picture_of(std::string_view data_text, const std::vector<std::string>& languages,
                              bool system_dark) {
  nlohmann::json settings;
  const nlohmann::json data = nlohmann::json::parse(data_text, nullptr, false);
  if (data.is_object() && data.contains("settings")) settings = data["settings"];

  FirstPicture picture;
  const std::string locale = language_choice(settings, languages);
  if (!locale.empty()) {
    picture.lang = std::string(*tag_of(locale));
    picture.dir = std::find(kRightToLeft.begin(), kRightToLeft.end(), locale) != kRightToLeft.end() ? "rtl" : "ltr";
  }
  const auto paper = settings.is_object() ? settings.find("paper") : settings.end();
  if (settings.is_object() && paper != settings.end() && paper->is_string() &&
      (*paper == "day" || *paper == "night")) {
    picture.night = *paper == "night";
  } else {
    picture.night = system_dark;
  }
  return picture;
}

std::string first_picture_script(const FirstPicture& picture) {
  // Every value written here comes from the tables above, never from the data file's text.
  std::string script =
      "(() => {\n"
      "  const root = document.documentElement;\n"
      "  if (!root) return;\n";
  if (!picture.lang.empty()) {
    script += "  root.lang = '" + picture.lang + "';\n  root.dir = '" + picture.dir + "';\n";
  }
  script += std::string("  root.dataset.paper = '") + (picture.night ? "night" : "day") + "';\n";
  if (picture.launch_document) script += "  root.dataset.launch = 'document';\n";
  script +=
      "  root.classList.add('held');\n"
      "  addEventListener('load', () => setTimeout(() => {\n"
      "    if (root.classList.contains('painted') || root.dataset.hold === 'page') return;\n"
      "    root.classList.remove('held');\n"
      "    root.classList.add('painted');\n"
      "  }, 1000), { once: true });\n"
      "})();\n";
  return script;
}

PaperColour paper_colour(const FirstPicture& picture) {
  // --paper-bg of ui/styles.css, day and night.
  return picture.night ? PaperColour{0x22, 0x1d, 0x17} : PaperColour{0xf4, 0xec, 0xd8};
}

}  // namespace leafmere
