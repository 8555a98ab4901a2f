/*
 * Builds a fontconfig file: one match rule per missing family that replaces it with sans-serif,
 * then an include of the system's configuration, so these rules come before the system's.
 */
#include "app/font_aliases.h"

namespace leafmere {
namespace {

// Escapes characters with XML meaning so that a family name or path holding & or < still gives
// well-formed text; A&B becomes A&amp;B.
std::string xml_text(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string font_alias_config(const std::vector<std::string>& missing, std::string_view system_config) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<fontconfig>\n";
  for (const std::string& family : missing) {
    text += "  <match target=\"pattern\">\n    <test name=\"family\"><string>" + xml_text(family) +
            "</string></test>\n"
            "    <edit name=\"family\" mode=\"assign_replace\" binding=\"same\"><string>sans-serif</string></edit>\n"
            "  </match>\n";
  }
  text += "  <include ignore_missing=\"yes\">" + xml_text(system_config) + "</include>\n</fontconfig>\n";
  return text;
}

}  // namespace leafmere
