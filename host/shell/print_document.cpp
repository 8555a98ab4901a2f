/*
 * Carries out the print_document command by its two routes and brings both to print_opened, which
 * checks the opened document against the page count the request names and then shows the dialog.
 * The message route opens the file at the request's path at once and answers through a shared
 * PendingReply. The POST route checks the method, the arguments from the address and the password
 * header, then splices the request body into a private temporary file. on_spliced, back on the
 * main loop, checks the size, rewinds and opens that file, and answers the scheme request with
 * JSON or an error status. A BytesRun carries all of that state across the asynchronous splice and
 * is freed when on_spliced returns.
 */
#include "shell/print_document.h"

#include <gio/gunixoutputstream.h>
#include <unistd.h>

#include <cstring>

#include <memory>

#include "app/bridge_json.h"
#include "app/print_request.h"
#include "commands/private_temp.h"
#include "shell/main_window.h"
#include "shell/print_dialog.h"
#include "shell/print_source.h"
#include "shell/scheme_response.h"
#include "shell/view_label.h"

namespace leafmere {
namespace {

using json = nlohmann::json;

// The largest document the reader opens; a body beyond it is not one of its documents.
constexpr goffset kMaxPrintBytes = 512 * 1024 * 1024;

// Picks the job title: a non-empty string "title" argument first, else the file name from the
// request's path, else the fixed name; for example, a path /docs/report.pdf with no title gives
// "report.pdf".
std::string title_of(const PrintRequest& request, const json& args) {
  const auto title = args.find("title");
  if (title != args.end() && title->is_string() && !title->get_ref<const std::string&>().empty()) {
    return title->get<std::string>();
  }
  if (request.path) {
    g_autofree char* base = g_path_get_basename(request.path->c_str());
    return base;
  }
  return "Leafmere";
}

// The dialog for a document that opened, once it is known to be the one on screen.
void print_opened(GtkWindow* parent, Result<GObjectPtr<PopplerDocument>> doc,
                  const PrintRequest& request, const std::string& title, PrintAnswer answer) {
  // Every early return still calls answer, so the caller hears back on each path, not only when
  // the dialog runs.
  if (!doc) return answer(error(doc.error()));
  if (parent == nullptr) return answer(error("print_document: the window is closed"));
  // A file changed on disk since it was opened would print another document than the one read.
  if (poppler_document_get_n_pages(doc->get()) != request.pages) {
    return answer(error("print_document: the file is no longer the document on screen"));
  }
  // The request counts pages from 1 and the dialog from 0, so page 3 on screen becomes 2.
  show_print_dialog(parent, std::move(*doc), request.page - 1, title, std::move(answer));
}

// State of one POST held across the asynchronous splice. It is owned by raw pointer while the
// splice runs, and on_spliced takes it back into a unique_ptr. The request is held by a shared
// reference so it can still be finished after serve_print_bytes has returned.
struct BytesRun {
  std::shared_ptr<WebKitURISchemeRequest> request;
  Shell* shell = nullptr;
  PrintRequest print;
  std::string title;
  UniqueFd fd;
  GObjectPtr<GOutputStream> out;
};

// A failure finishes with 400 and its text; success sends the answer as a JSON string, so kPrinted
// goes out as "printed" in quotes with status 200.
void answer_scheme(const std::shared_ptr<WebKitURISchemeRequest>& request, Result<std::string> result) {
  if (!result) return finish_with_error_text(request.get(), 400, result.error());
  const std::string text = json(*result).dump();
  finish_with_bytes(request.get(), 200, std::vector<std::uint8_t>(text.begin(), text.end()),
                    {"application/json"});
}

void on_spliced(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the run released in serve_print_bytes, so every return below frees it.
  std::unique_ptr<BytesRun> run(static_cast<BytesRun*>(data));
  // Copied out of run because the answer closure below must outlive run.
  auto request = run->request;
  g_autoptr(GError) failure = nullptr;
  const gssize written = g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &failure);
  if (written < 0) {
    return answer_scheme(request, error(std::string("print_document: cannot keep the document: ") +
                                        failure->message));
  }
  // An empty body, or one past the 512 MiB limit, is refused before poppler ever reads it.
  if (written == 0 || written > kMaxPrintBytes) {
    return answer_scheme(request, error("print_document: the body is not a document of this reader"));
  }
  // The splice leaves the file offset at the end of the written bytes; a rewind that does not land
  // on 0 is answered as a failure.
  if (::lseek(run->fd.get(), 0, SEEK_SET) != 0) {
    return answer_scheme(request, error("print_document: cannot read the document back"));
  }
  // The document keeps the nameless file open; the file goes with the document.
  auto doc = open_print_fd(std::move(run->fd), run->print.password);
  // The password is wiped once the open has used it, whatever the open's outcome.
  forget_secret(run->print.password);
  // The window may have closed while the body was arriving; a null parent makes print_opened
  // answer with an error.
  GtkWindow* parent = run->shell->window ? run->shell->window->window() : nullptr;
  print_opened(parent, std::move(doc), run->print, run->title,
               [request](Result<std::string> answer) { answer_scheme(request, std::move(answer)); });
}

// Takes the "args" query parameter, which g_uri_parse_params percent-decodes, and parses it as
// bridge JSON; a missing address, query or parameter gives a discarded value, which the caller
// answers with 400.
json args_from_address(WebKitURISchemeRequest* request) {
  g_autoptr(GUri) uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
  const char* query = uri != nullptr ? g_uri_get_query(uri) : nullptr;
  if (query == nullptr) return json(json::value_t::discarded);
  g_autoptr(GHashTable) params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
  const char* text = params != nullptr ? static_cast<const char*>(g_hash_table_lookup(params, "args")) : nullptr;
  return text != nullptr ? parse_bridge_json(text) : json(json::value_t::discarded);
}

// A locked document's password, percent-encoded in kPrintPasswordHeader; empty without one.
Result<std::string> header_password(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* encoded = headers != nullptr ? soup_message_headers_get_one(headers, kPrintPasswordHeader) : nullptr;
  // No header means an unlocked document, so the result is an empty password rather than an error.
  if (encoded == nullptr) return std::string();
  char* decoded = g_uri_unescape_string(encoded, nullptr);
  if (decoded == nullptr) return error("print_document: the password is not percent-encoded");
  std::string password(decoded);
  ::explicit_bzero(decoded, password.size());
  g_free(decoded);
  return password;
}

}  // namespace

// The message route opens the file synchronously and answers through the PendingReply, which the
// dialog's answer may reach after this function has returned.
void print_document(MainWindow& window, const BridgeCall& call, PendingReply reply) {
  auto request = print_request_from(call.args, false);
  if (!request) return reply.reject(request.error());
  // Shared so the answer closure can be copied as a std::function while still settling one reply.
  auto pending = std::make_shared<PendingReply>(std::move(reply));
  // A path from the page may be the text of a file name that is not UTF-8.
  const std::string file = window.shell().state.asset_scope.file_for(*request->path);
  auto doc = open_print_path(file, request->password);
  // Wiped right after the open, before the dialog runs.
  forget_secret(request->password);
  print_opened(window.window(), std::move(doc), *request, title_of(*request, call.args),
               [pending](Result<std::string> answer) {
                 if (!answer) return pending->reject(answer.error());
                 pending->resolve(*answer);
               });
}

// The POST route answers any failed check at once with 405, 400 or 500; only once a body stream
// exists does the work go asynchronous.
void serve_print_bytes(WebKitURISchemeRequest* request, Shell& shell) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method == nullptr || std::string_view(method) != "POST") {
    return finish_with_error_text(request, 405, "print_document must be sent as POST");
  }
  const json args = args_from_address(request);
  if (args.is_discarded()) return finish_with_error_text(request, 400, "print_document: the arguments are not JSON");
  // The address arguments are wrapped as an invoke of print_document and go through the same
  // check_request as a message, labelled by the requesting view.
  auto call = check_request(view_label(webkit_uri_scheme_request_get_web_view(request)), "invoke",
                            {{"command", "print_document"}, {"args", args}});
  if (!call) return finish_with_error_text(request, 400, call.error());
  auto print = print_request_from(call->args, true);
  if (!print) return finish_with_error_text(request, 400, print.error());
  // The password comes from a header, not the address; take_print_password either puts it into the
  // request or fails, which is answered with 400.
  if (auto password = header_password(request); !password) {
    return finish_with_error_text(request, 400, password.error());
  } else if (auto taken = take_print_password(*print, std::move(*password)); !taken) {
    return finish_with_error_text(request, 400, taken.error());
  }
  // The body is kept in a private file in the temporary folder, so poppler can open it by name
  // once it has all arrived.
  auto fd = open_private_temp(g_get_tmp_dir());
  if (!fd) return finish_with_error_text(request, 500, "print_document: " + fd.error());

  GObjectPtr<GInputStream> body = adopt_object(webkit_uri_scheme_request_get_http_body(request));
  if (!body) return finish_with_error_text(request, 400, "print_document: the document is missing");
  auto run = std::make_unique<BytesRun>();
  // An extra reference keeps the request alive until answer_scheme finishes it from on_spliced.
  run->request.reset(static_cast<WebKitURISchemeRequest*>(g_object_ref(request)), g_object_unref);
  run->shell = &shell;
  run->print = std::move(*print);
  run->title = title_of(run->print, call->args);
  run->fd = std::move(*fd);
  run->out = adopt_object(g_unix_output_stream_new(run->fd.get(), FALSE));
  GOutputStream* out = run->out.get();
  // The body stream is closed when the splice ends; run is released to the callback, which takes
  // ownership back.
  g_output_stream_splice_async(out, body.get(), G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE,
                               G_PRIORITY_DEFAULT, nullptr, on_spliced, run.release());
}

}  // namespace leafmere
