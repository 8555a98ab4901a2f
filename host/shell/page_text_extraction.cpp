#include "shell/page_text_extraction.h"

#include "commands/pdf_open.h"

namespace leafmere {

Result<GObjectPtr<PopplerDocument>> open_text_document(const std::string& file, const std::string& password) {
  auto fd = open_pdf_document(file);
  if (!fd) return error(fd.error());
  // By the descriptor's name, not poppler_document_new_from_fd: poppler then opens a descriptor
  // of its own, so this one may close, and a wrong password's second try in another encoding
  // does not meet a stream the first try used up (as for printing, shell/print_source.cpp).
  const std::string proc = "/proc/self/fd/" + std::to_string(fd->get());
  g_autoptr(GError) uri_failure = nullptr;
  g_autofree char* uri = g_filename_to_uri(proc.c_str(), nullptr, &uri_failure);
  if (uri == nullptr) return error(std::string("page texts: ") + uri_failure->message);
  g_autoptr(GError) failure = nullptr;
  PopplerDocument* doc =
      poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), &failure);
  if (doc != nullptr) return adopt_object(doc);
  if (failure != nullptr && g_error_matches(failure, POPPLER_ERROR, POPPLER_ERROR_ENCRYPTED)) {
    return error("page texts: the document is locked");
  }
  return error(std::string("page texts: cannot read the document: ") +
               (failure != nullptr ? failure->message : "unknown error"));
}

Result<std::vector<std::string>> page_texts(PopplerDocument* doc, int first, int count) {
  if (doc == nullptr) return error("page texts: no document");
  const int pages = poppler_document_get_n_pages(doc);
  if (count < 1 || count > kMaxTextPages) {
    return error("page texts: between 1 and " + std::to_string(kMaxTextPages) + " pages at a time");
  }
  if (first < 1 || first > pages || count > pages - first + 1) {
    return error("page texts: pages " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                 " are not all in a document of " + std::to_string(pages));
  }
  std::vector<std::string> texts;
  texts.reserve(count);
  for (int num = first; num < first + count; ++num) {
    GObjectPtr<PopplerPage> page = adopt_object(poppler_document_get_page(doc, num - 1));
    g_autofree char* text = page ? poppler_page_get_text(page.get()) : nullptr;
    texts.emplace_back(text != nullptr ? text : "");
  }
  return texts;
}

}  // namespace leafmere
