#include "shell/print_source.h"

#include "app/print_request.h"

namespace leafmere {
namespace {

// poppler tries a password as the owner's and as the user's; none is nullptr, not "".
const char* password_or_none(const std::string& password) {
  return password.empty() ? nullptr : password.c_str();
}

Result<GObjectPtr<PopplerDocument>> opened(PopplerDocument* doc, GError* failure) {
  g_autoptr(GError) owned = failure;
  if (doc != nullptr) return adopt_object(doc);
  if (owned != nullptr && g_error_matches(owned, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED)) {
    return error(kPrintLocked);
  }
  return error(std::string("print_document: cannot read the document: ") +
               (owned != nullptr ? owned->message : "unknown error"));
}

}  // namespace

Result<GObjectPtr<PopplerDocument>> open_print_path(const std::string& file, const std::string& password) {
  g_autoptr(GError) uri_failure = nullptr;
  g_autofree char* uri = g_filename_to_uri(file.c_str(), nullptr, &uri_failure);
  if (uri == nullptr) return error(std::string("print_document: ") + uri_failure->message);
  GError* failure = nullptr;
  PopplerDocument* doc = poppler_document_new_from_file(uri, password_or_none(password), &failure);
  return opened(doc, failure);
}

Result<GObjectPtr<PopplerDocument>> open_print_fd(UniqueFd fd, const std::string& password) {
  // Through the descriptor's own name rather than poppler_document_new_from_fd: given a wrong
  // password, poppler tries it once more in another encoding, and from a descriptor that second
  // try reads a stream the first has used up and calls the file damaged. Opened by name, poppler
  // holds a descriptor of its own, which keeps the nameless file once ours is closed.
  return open_print_path("/proc/self/fd/" + std::to_string(fd.get()), password);
}

}  // namespace leafmere
