#include "shell/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <cstring>
#include <fstream>

#include "app/font_aliases.h"

namespace leafmere {
namespace {

bool installed(const std::string& family) {
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family.c_str(), nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

void give_font_aliases(const std::string& folder) {
  if (folder.empty() || g_getenv("FONTCONFIG_FILE") != nullptr) return;
  const char* wanted = g_getenv("LEAFMERE_FONT_ALIASES");
  if (wanted != nullptr && std::strcmp(wanted, "0") == 0) return;
  if (!FcInit()) return;
  std::vector<std::string> missing;
  for (const std::string& family : kStyleFamiliesMaybeMissing) {
    if (!installed(family)) missing.push_back(family);
  }
  if (missing.empty()) return;
  FcChar8* system = FcConfigFilename(nullptr);
  const std::string system_config = system != nullptr ? reinterpret_cast<const char*>(system) : "/etc/fonts/fonts.conf";
  if (system != nullptr) FcStrFree(system);
  const std::string path = folder + "/fonts.conf";
  std::ofstream file(path, std::ios::trunc);
  file << font_alias_config(missing, system_config);
  file.close();
  if (file) g_setenv("FONTCONFIG_FILE", path.c_str(), TRUE);
}

}  // namespace leafmere
