/*
 * Checks the print command's arguments into a PrintRequest, keeps a password given apart from
 * them, wipes secrets, and expands a PageOrder into the page sequence a job prints.
 * print_request_from runs the command table's argument check first, then bounds the page numbers
 * through bounded and hands any password to take_print_password.
 */
#include "app/print_request.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/command_table.h"

namespace leafmere {
namespace {

constexpr char kWhat[] = "print_document: ";

// The gate has checked the kinds; this bounds the values before they become ints.
Result<int> bounded(const nlohmann::json& args, const char* key) {
  const auto value = args.at(key).get<std::uint64_t>();
  // 0 and 1'000'001 are refused; the bound also keeps the cast to int below from overflowing.
  if (value < 1 || value > static_cast<std::uint64_t>(kMaxPrintPages)) {
    return error(std::string(kWhat) + key + " must be from 1 to " + std::to_string(kMaxPrintPages));
  }
  return static_cast<int>(value);
}

}  // namespace

Result<PrintRequest> print_request_from(const nlohmann::json& args, bool with_bytes) {
  if (auto checked = check_args("command print_document", find_command("print_document")->args, args);
      !checked) {
    return error(checked.error());
  }
  PrintRequest request;
  const auto path = args.find("path");
  const bool has_path = path != args.end() && path->is_string();
  // Equal means both a path and bytes, or neither; a path that is not a string counts as absent.
  if (has_path == with_bytes) {
    return error(std::string(kWhat) + (with_bytes ? "a document sent as bytes takes no path"
                                                  : "missing argument path"));
  }
  if (has_path) {
    if (path->get_ref<const std::string&>().empty()) return error(std::string(kWhat) + "empty path");
    request.path = path->get<std::string>();
  }
  auto page = bounded(args, "page");
  if (!page) return error(page.error());
  auto pages = bounded(args, "pages");
  if (!pages) return error(pages.error());
  // Page 5 with a count of 4 is refused; page 4 of 4 passes.
  if (*page > *pages) return error(std::string(kWhat) + "page is beyond the page count");
  request.page = *page;
  request.pages = *pages;
  const auto password = args.find("password");
  if (password != args.end() && password->is_string()) {
    if (with_bytes) return error(std::string(kWhat) + "a password does not travel in the address");
    if (auto taken = take_print_password(request, password->get<std::string>()); !taken) {
      return error(taken.error());
    }
  }
  return request;
}

Status take_print_password(PrintRequest& request, std::string password) {
  // A refused password is wiped too, and a kept one wipes the one it replaces.
  if (password.size() > kMaxPrintPasswordBytes) {
    forget_secret(password);
    return error(std::string(kWhat) + "the password is too long");
  }
  forget_secret(request.password);
  request.password = std::move(password);
  return success();
}

void forget_secret(std::string& secret) {
  ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

std::vector<int> pages_to_print(int page_count, const PageOrder& order) {
  std::vector<int> run;
  if (page_count <= 0) return run;
  const std::vector<PageSpan> every{{0, page_count - 1}};
  // With page_count 5, spans {3,9} and {0,1} clip to the run 3,4,0,1; a span whose first exceeds
  // its last adds nothing.
  for (const auto& span : order.spans.empty() ? every : order.spans) {
    const int first = std::max(span.first, 0);
    const int last = std::min(span.last, page_count - 1);
    for (int page = first; page <= last; ++page) run.push_back(page);
  }
  if (order.parity != PageParity::All) {
    std::vector<int> kept;
    // Odd keeps positions 0, 2, ... of the run and Even keeps 1, 3, ...: from 3,4,0,1 Even keeps
    // 4,1, which reversing turns into 1,4.
    const std::size_t start = order.parity == PageParity::Odd ? 0 : 1;
    for (std::size_t i = start; i < run.size(); i += 2) kept.push_back(run[i]);
    run = std::move(kept);
  }
  if (order.reverse) std::reverse(run.begin(), run.end());
  const int copies = std::clamp(order.copies, 1, 999);
  std::vector<int> out;
  out.reserve(run.size() * static_cast<std::size_t>(copies));
  // With two copies, the run 1,4 prints as 1,4,1,4 when collated and as 1,1,4,4 otherwise; copies
  // outside 1 to 999 are clamped first.
  if (order.collate) {
    for (int c = 0; c < copies; ++c) out.insert(out.end(), run.begin(), run.end());
  } else {
    for (int page : run) out.insert(out.end(), static_cast<std::size_t>(copies), page);
  }
  return out;
}

}  // namespace leafmere
