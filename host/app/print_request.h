#pragma once
// The print command's request and the order of the pages a job prints: GTK-free, so the
// rules are checked without a display. The dialog and the job are in shell/print_*.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace leafmere {

// Refusal of a document that needs a password to be read and came without the one that opens
// it. The page tells it apart from other failures by this text.
inline constexpr char kPrintLocked[] = "print_document: the document is protected by a password";

// The longest password taken; PDF's own passwords are far shorter (127 bytes at most).
inline constexpr std::size_t kMaxPrintPasswordBytes = 1024;

// The header of the app scheme's print route that carries a locked document's password,
// percent-encoded UTF-8. Never the address: an address is the kind of text that gets shown.
inline constexpr char kPrintPasswordHeader[] = "X-Leafmere-Password";

// The first pages a document may declare for printing; a count beyond it is not a count.
inline constexpr int kMaxPrintPages = 1'000'000;

struct PrintRequest {
  std::optional<std::string> path;  // absent when the document comes as bytes
  int page = 1;                      // the page on screen, from 1
  int pages = 1;                     // the document's page count as the page knows it
  std::string password;              // a locked document's; empty for any other
};

// The checked arguments: exactly one of a path or bytes (`with_bytes`: the request's body
// holds the document), and a current page within the page count. A password comes in the
// arguments of a message only; the bytes route's arguments are its address, which must not
// carry one (kPrintPasswordHeader does).
Result<PrintRequest> print_request_from(const nlohmann::json& args, bool with_bytes);

// Checks a password given apart from the arguments (the bytes route's header) and keeps it.
Status take_print_password(PrintRequest& request, std::string password);

// Overwrites a secret's bytes before its string lets them go.
void forget_secret(std::string& secret);

// One stretch of pages, from 0, both ends included (the print dialog's ranges).
struct PageSpan {
  int first = 0;
  int last = 0;
};

enum class PageParity { All, Even, Odd };

struct PageOrder {
  std::vector<PageSpan> spans;  // empty: every page
  PageParity parity = PageParity::All;
  bool reverse = false;
  int copies = 1;
  bool collate = true;
};

// The pages a job prints, from 0, in the order they leave the printer. Spans are clipped to
// the document and kept in the order given; parity counts the sheets of that order (the
// first is odd); copies repeat the whole run when collated, each page otherwise.
std::vector<int> pages_to_print(int page_count, const PageOrder& order);

}  // namespace leafmere
