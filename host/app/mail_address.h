#pragma once
// What a mailto address may carry to the user's mail program: recipients, a subject and a
// body. Other header fields ("attach", "cc", "bcc", "to", ...) could make the mail program
// attach a local file or add recipients the user never sees.
#include <optional>
#include <string>
#include <string_view>

namespace leafmere {

// True for a "mailto:" address (the scheme in any letter case).
bool is_mail_address(std::string_view url);

// `url` with only its first "subject" and "body" fields (names compared decoded, in any letter
// case) and no fragment; none when the recipients hide a field of their own (an encoded "?").
std::optional<std::string> narrowed_mail_address(std::string_view url);

}  // namespace leafmere
