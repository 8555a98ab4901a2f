#pragma once
// The plain text of a document's pages as poppler extracts it (the extractor of pdftotext),
// for find's first count over a long document: poppler reads a page's text several times faster
// than the page's engine does. The document is judged first by open_pdf_document, the same test
// as every route that reads a document's bytes, and poppler then reads that very descriptor.
#include <poppler.h>

#include <string>
#include <vector>

#include "shell/gobject_ptr.h"
#include "util/result.h"

namespace leafmere {

// The most pages one extraction answers: about a megabyte of text for ordinary pages.
inline constexpr int kMaxTextPages = 500;

// Opens `file` for its text. A locked document needs its password; errors are texts
// ("not a pdf file", "page texts: the document is locked", poppler's reason).
Result<GObjectPtr<PopplerDocument>> open_text_document(const std::string& file, const std::string& password);

// The texts of pages first .. first + count - 1 (from 1), in order; a page whose text cannot be
// read is an empty text. Errors: a range outside the document or above kMaxTextPages.
Result<std::vector<std::string>> page_texts(PopplerDocument* doc, int first, int count);

}  // namespace leafmere
