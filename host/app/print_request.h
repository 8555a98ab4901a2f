#pragma once
// The print command's request and the order of the pages a job prints: GTK-free, so the
// rules are checked without a display. The dialog and the job are in shell/print_*.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "util/result.h"

namespace leafmere {

// Refusal of a document that needs a password to be read. The page tells it apart from
// other failures by this text: such a document is never printed (see shell/print_document).
inline constexpr char kPrintLocked[] = "print_document: the document is protected by a password";

// The first pages a document may declare for printing; a count beyond it is not a count.
inline constexpr int kMaxPrintPages = 1'000'000;

struct PrintRequest {
  std::optional<std::string> path;  // absent when the document comes as bytes
  int page = 1;                      // the page on screen, from 1
  int pages = 1;                     // the document's page count as the page knows it
};

// The checked arguments: exactly one of a path or bytes (`with_bytes`: the request's body
// holds the document), and a current page within the page count.
Result<PrintRequest> print_request_from(const nlohmann::json& args, bool with_bytes);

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
