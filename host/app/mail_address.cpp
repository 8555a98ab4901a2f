/*
 * Narrows mailto addresses to recipients, subject and body. decoded_lower percent-decodes text and
 * lowers its case, so field names and hidden separators are judged decoded. narrowed_mail_address
 * cuts the fragment, refuses recipients that decode to a "?" or "&", and rebuilds the query from
 * the fields it keeps.
 */
#include "app/mail_address.h"

#include <glib.h>

#include <vector>

namespace leafmere {
namespace {

constexpr std::string_view kScheme = "mailto:";

std::string decoded_lower(std::string_view text) {
  g_autofree char* decoded = g_uri_unescape_segment(text.data(), text.data() + text.size(), nullptr);
  // A failed decode gives an empty string, which matches no field name and hides no separator.
  if (decoded == nullptr) return {};
  g_autofree char* lower = g_ascii_strdown(decoded, -1);
  return lower;
}

}  // namespace

bool is_mail_address(std::string_view url) {
  return url.size() >= kScheme.size() &&
         g_ascii_strncasecmp(url.data(), kScheme.data(), kScheme.size()) == 0;
}

std::optional<std::string> narrowed_mail_address(std::string_view url) {
  if (!is_mail_address(url)) return std::nullopt;
  if (const auto hash = url.find('#'); hash != std::string_view::npos) url = url.substr(0, hash);
  const auto question = url.find('?');
  const std::string_view recipients = url.substr(0, question);
  const std::string decoded = decoded_lower(recipients.substr(kScheme.size()));
  if (decoded.find_first_of("?&") != std::string::npos) return std::nullopt;

  std::string narrowed(recipients);
  if (question == std::string_view::npos) return narrowed;
  std::string_view fields = url.substr(question + 1);
  bool subject = false;
  bool body = false;
  char joint = '?';
  while (!fields.empty()) {
    const auto amp = fields.find('&');
    const std::string_view field = fields.substr(0, amp);
    fields = amp == std::string_view::npos ? std::string_view() : fields.substr(amp + 1);
    const std::string name = decoded_lower(field.substr(0, field.find('=')));
    bool& seen = name == "subject" ? subject : body;
    if ((name != "subject" && name != "body") || seen) continue;
    seen = true;
    narrowed.push_back(joint);
    narrowed.append(field);
    joint = '&';
  }
  return narrowed;
}

}  // namespace leafmere
