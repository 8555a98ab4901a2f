#include "shell/page_text_source.h"

#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <system_error>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "app/json_text.h"
#include "app/print_request.h"
#include "shell/page_text_extraction.h"
#include "shell/page_text_pool.h"
#include "shell/shell.h"

namespace leafmere {
namespace {

struct TextJob {
  std::shared_ptr<PageTextPool> pool;
  std::string file;
  std::string password;
  int first = 1;
  int count = 1;
  int pages = 0;
  std::optional<PendingReply> reply;
  std::string answer_text;  // made on the worker thread
  std::string failure;
};

Result<std::vector<std::string>> extract(TextJob& job) {
  auto lease = job.pool->take(job.file, job.password);
  forget_secret(job.password);
  if (!lease) return error(lease.error());
  Result<std::vector<std::string>> texts = error("");
  if (poppler_document_get_n_pages(lease->doc.get()) != job.pages) {
    texts = error("page texts: the file is no longer the document on screen");
  } else {
    texts = page_texts(lease->doc.get(), job.first, job.count);
  }
  job.pool->give_back(std::move(*lease));
  return texts;
}

// How much lower than the rest of the reader an extraction runs: a page turn drawn meanwhile
// takes the cores first, and the count goes on with what is left.
constexpr int kExtractionNice = 10;

// The job is let go here, on the main loop, which its reply belongs to.
gboolean answer_on_main_loop(gpointer data) {
  std::unique_ptr<TextJob> job(static_cast<TextJob*>(data));
  if (!job->failure.empty()) {
    job->reply->reject(job->failure);
  } else {
    job->reply->send_answer_text(job->answer_text);
  }
  return G_SOURCE_REMOVE;
}

// A thread of its own rather than GLib's shared pool: its lowered priority cannot be raised
// again, and must not stay with a pool thread that later reads a document's bytes.
void extract_in_thread(TextJob* taken) {
  auto& job = *taken;
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kExtractionNice);
  try {
    auto texts = extract(job);
    if (texts) {
      job.answer_text = to_json_text({{"ok", true}, {"value", std::move(*texts)}});
    } else {
      job.failure = texts.error();
    }
  } catch (const std::exception& e) {
    job.failure = std::string("page texts failed: ") + e.what();
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, answer_on_main_loop, taken, nullptr);
}

}  // namespace

bool is_page_text_command(std::string_view command) {
  return command == "extract_page_texts" || command == "release_page_texts";
}

void answer_page_texts(Shell& shell, const BridgeCall& call, PendingReply reply) {
  if (call.command->name == "release_page_texts") {
    shell.page_texts->release();
    return reply.resolve(nullptr);
  }
  const auto& args = call.args;
  const std::string page_path = args.at("path").get<std::string>();
  const std::string& watched = shell.state.document_watch.watched();
  if (watched.empty() || page_path != watched) return reply.reject(kNotTheOpenDocument);
  const auto first = args.at("first").get<std::uint64_t>();
  const auto count = args.at("count").get<std::uint64_t>();
  const auto pages = args.at("pages").get<std::uint64_t>();
  if (count < 1 || count > static_cast<std::uint64_t>(kMaxTextPages) || first < 1 || pages > 1000000 ||
      first + count - 1 > pages) {
    return reply.reject("page texts: a range of 1 to " + std::to_string(kMaxTextPages) +
                        " pages inside the document is needed");
  }
  auto job = std::make_unique<TextJob>();
  job->pool = shell.page_texts;
  // A path from the page may be the text of a file name that is not UTF-8.
  job->file = shell.state.asset_scope.file_for(page_path);
  if (auto password = args.find("password"); password != args.end()) job->password = password->get<std::string>();
  job->first = static_cast<int>(first);
  job->count = static_cast<int>(count);
  job->pages = static_cast<int>(pages);
  job->reply.emplace(std::move(reply));
  try {
    std::thread(extract_in_thread, job.get()).detach();
    job.release();
  } catch (const std::system_error& e) {
    job->reply->reject(std::string("page texts: no thread to read them on: ") + e.what());
  }
}

}  // namespace leafmere
