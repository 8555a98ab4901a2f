/*
 * Decides on a worker thread whether font aliases are needed and writes them on the calling thread
 * before the web process starts. look_up_font_facts checks the switches and starts font_facts;
 * give_font_aliases waits for that result, writes fonts.conf into the folder and points
 * FONTCONFIG_FILE at it. It must run after the lookup, and only once per future.
 */
#include "shell/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <cstring>
#include <fstream>

#include "app/font_aliases.h"

namespace leafmere {
namespace {

// Any listed font of that family counts as installed.
bool installed(const char* family) {
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::optional<FontFacts> font_facts() {
  // Fontconfig failing to start means no aliases.
  if (!FcInit()) return std::nullopt;
  FontFacts facts;
  for (const char* family : kStyleFamiliesMaybeMissing) {
    if (!installed(family)) facts.missing.push_back(family);
  }
  // Nothing missing: no aliases, so no file is written.
  if (facts.missing.empty()) return std::nullopt;
  FcChar8* system = FcConfigFilename(nullptr);
  // Used when fontconfig names no configuration file of its own.
  facts.system_config = system != nullptr ? reinterpret_cast<const char*>(system) : "/etc/fonts/fonts.conf";
  if (system != nullptr) FcStrFree(system);
  return facts;
}

}  // namespace

std::future<std::optional<FontFacts>> look_up_font_facts() {
  const char* wanted = g_getenv("LEAFMERE_FONT_ALIASES");
  // A user-set FONTCONFIG_FILE, or the switch set to "0", gives an already-ready empty result and
  // skips fontconfig.
  if (g_getenv("FONTCONFIG_FILE") != nullptr || (wanted != nullptr && std::strcmp(wanted, "0") == 0)) {
    std::promise<std::optional<FontFacts>> none;
    none.set_value(std::nullopt);
    return none.get_future();
  }
  return std::async(std::launch::async, font_facts);
}

void give_font_aliases(const std::string& folder, std::future<std::optional<FontFacts>>& facts) {
  // get() leaves the future invalid, so a second call returns here without work.
  if (!facts.valid()) return;
  // Blocks until the lookup thread has finished.
  const std::optional<FontFacts> found = facts.get();
  if (folder.empty() || !found) return;
  const std::string path = folder + "/fonts.conf";
  std::ofstream file(path, std::ios::trunc);
  file << font_alias_config(found->missing, found->system_config);
  file.close();
  // The environment is pointed at the file only when writing and closing both succeeded.
  if (file) g_setenv("FONTCONFIG_FILE", path.c_str(), TRUE);
}

}  // namespace leafmere
