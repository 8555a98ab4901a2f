#pragma once
// The bridge's page-text commands. extract_page_texts { path, first, count, pages, password? }
// answers the plain texts of pages first .. first + count - 1 of the document the page has open
// by path, read by poppler on a worker thread so the main loop only hands the answer over;
// release_page_texts lets the documents the extractions kept go. Only the document being
// watched (the one on screen, opened by its path) may be read this way, and only when poppler
// counts as many pages as the page does: a file changed meanwhile is another document.
#include "app/bridge_check.h"
#include "shell/pending_reply.h"

namespace leafmere {

struct Shell;

inline constexpr char kNotTheOpenDocument[] = "page texts: not the document on screen";

bool is_page_text_command(std::string_view command);

// Either command; errors are answered as texts, never thrown.
void answer_page_texts(Shell& shell, const BridgeCall& call, PendingReply reply);

}  // namespace leafmere
