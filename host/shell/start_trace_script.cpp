/*
 * When the start trace is on, adds a document-start script that sets a trace flag on the top
 * frame's window; otherwise adds nothing.
 */
#include "shell/start_trace_script.h"

#include "util/start_trace.h"

namespace leafmere {

void install_start_trace(WebKitUserContentManager* content) {
  if (!start_trace_on()) return;
  WebKitUserScript* script = webkit_user_script_new(
      "window.__LEAFMERE_TRACE__ = true;", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager keeps its own reference, so this one is dropped.
  webkit_user_script_unref(script);
}

}  // namespace leafmere
