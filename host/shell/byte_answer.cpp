#include "shell/byte_answer.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/answer_turns.h"
#include "app/json_text.h"
#include "commands/asset_scope.h"
#include "commands/pdf_files.h"
#include "shell/view_budget.h"

namespace leafmere {
namespace {

// One answer on its way: built on a worker thread, handed over on the main loop.
struct Job {
  Job(WebKitWebView* view, const CommandHandlers& handlers, BridgeCall call, PendingReply reply)
      : handlers(handlers), call(std::move(call)), reply(std::move(reply)) {
    g_weak_ref_init(&view_ref, view);
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() { g_weak_ref_clear(&view_ref); }

  const CommandHandlers& handlers;
  BridgeCall call;
  PendingReply reply;
  AnswerLeases leases;
  std::optional<Result<CommandAnswer>> answer;
  std::string answer_text;  // the reply for bytes, made on the worker thread
  GWeakRef view_ref;
};

void build_in_thread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto& job = *static_cast<Job*>(data);
  // The handlers only read files and the asset scope, which locks itself.
  job.answer.emplace(run_command(job.handlers, job.call));
  // The reply's text is made here too, so the main loop only hands it over.
  if (*job.answer) {
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&**job.answer)) {
      job.answer_text = bytes_answer_text(*bytes);
      *bytes = std::vector<std::uint8_t>();
    }
  }
  g_task_return_boolean(task, TRUE);
}

// The job is deleted here, on the main loop, and not by the task: the task may be let go last
// on the worker thread, and the job's reply and leases belong to the main loop.
void on_built(GObject*, GAsyncResult* result, gpointer) {
  std::unique_ptr<Job> owned(static_cast<Job*>(g_task_get_task_data(G_TASK(result))));
  Job& job = *owned;
  auto& answer = *job.answer;
  if (!answer) {
    job.reply.reject(answer.error());
  } else if (std::holds_alternative<std::vector<std::uint8_t>>(*answer)) {
    job.reply.send_answer_text(job.answer_text);
    job.answer_text = std::string();
  } else {
    job.reply.resolve(std::get<nlohmann::json>(*answer));
  }
  job.leases.turn = ByteBudget::Lease();
  auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&job.view_ref));
  if (view != nullptr) {
    end_when_delivered(view, std::move(job.leases.bytes));
    g_object_unref(view);
  }
}

// The bytes the answer will hold, for the budget: the length asked of a chunk, the file's size
// for the whole file; within the bound both commands keep to.
std::uint64_t expected_bytes(const AssetScope& scope, const BridgeCall& call) {
  const auto& args = call.args;
  if (call.command->name == "read_pdf_chunk") {
    return std::min(args.at("len").get<std::uint64_t>(), kMaxChunkLen);
  }
  struct stat info {};
  const std::string path = scope.file_for(args.at("path").get<std::string>());
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return std::min(static_cast<std::uint64_t>(info.st_size), kMaxChunkLen);
}

}  // namespace

bool is_byte_command(std::string_view command) {
  return command == "read_pdf_bytes" || command == "read_pdf_chunk";
}

void answer_bytes_in_turn(WebKitWebView* view, Shell& shell, const BridgeCall& call,
                          PendingReply reply) {
  const CommandHandlers& handlers = shell.handlers;
  auto job = std::make_shared<std::unique_ptr<Job>>(
      std::make_unique<Job>(view, handlers, call, std::move(reply)));
  const auto start = [job](AnswerLeases leases) {
    if (!*job) return;
    Job* taken = job->release();
    taken->leases = std::move(leases);
    GTask* task = g_task_new(nullptr, nullptr, on_built, nullptr);
    g_task_set_task_data(task, taken, nullptr);
    g_task_run_in_thread(task, build_in_thread);
    g_object_unref(task);
  };
  const auto refused = [job] {
    if (*job) (*job)->reply.reject(kTooManyReads);
  };
  const std::uint64_t bytes = expected_bytes(shell.state.asset_scope, call);
  if (!request_answer_turn(answer_turns_of(view), byte_budget_of(view), bytes, start, refused)) {
    if (*job) (*job)->reply.reject(kTooManyReads);
  }
}

}  // namespace leafmere
