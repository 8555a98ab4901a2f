#include "app/command_handlers.h"

#include "commands/data_file.h"
#include "commands/pdf_files.h"

namespace leafmere {
namespace {

template <typename T>
Result<CommandAnswer> as_json(Result<T> result) {
  if (!result) return error(result.error());
  return CommandAnswer(nlohmann::json(std::move(*result)));
}

Result<CommandAnswer> as_null(const Status& status) {
  if (!status) return error(status.error());
  return CommandAnswer(nlohmann::json(nullptr));
}

}  // namespace

CommandHandlers make_command_handlers(AppState& state) {
  CommandHandlers handlers;
  handlers["load_data"] = [](const nlohmann::json&) -> Result<CommandAnswer> {
    return as_json(load_data());
  };
  handlers["save_data"] = [](const nlohmann::json& args) -> Result<CommandAnswer> {
    return as_null(save_data(args.at("content").get<std::string>()));
  };
  handlers["take_launch_pdf"] = [&state](const nlohmann::json&) -> Result<CommandAnswer> {
    auto path = state.launch_pdf.take();
    return CommandAnswer(path ? nlohmann::json(std::move(*path)) : nlohmann::json(nullptr));
  };
  // A path from the page may be the text of a file name that is not UTF-8.
  const auto file_arg = [&state](const nlohmann::json& args) {
    return state.asset_scope.file_for(args.at("path").get<std::string>());
  };
  handlers["pdf_file_size"] = [file_arg](const nlohmann::json& args) -> Result<CommandAnswer> {
    return as_json(pdf_file_size(file_arg(args)));
  };
  handlers["read_pdf_bytes"] = [file_arg](const nlohmann::json& args) -> Result<CommandAnswer> {
    auto bytes = read_pdf_bytes(file_arg(args), kMaxMessageFileBytes);
    if (!bytes) return error(bytes.error());
    return CommandAnswer(std::move(*bytes));
  };
  handlers["read_pdf_chunk"] = [file_arg](const nlohmann::json& args) -> Result<CommandAnswer> {
    auto bytes = read_pdf_chunk(file_arg(args),
                                args.at("offset").get<std::uint64_t>(),
                                args.at("len").get<std::uint64_t>());
    if (!bytes) return error(bytes.error());
    return CommandAnswer(std::move(*bytes));
  };
  // Only a file the page could read is watched: the same scope and PDF test as its reads, so
  // the watch tells nothing about files the page may not see.
  handlers["watch_pdf"] = [&state, file_arg](const nlohmann::json& args) -> Result<CommandAnswer> {
    const std::string file = file_arg(args);
    if (!state.asset_scope.permits(file)) return error("not a PDF the reader may watch: " + file);
    return as_null(state.document_watch.watch(file, args.at("path").get<std::string>()));
  };
  handlers["unwatch_pdf"] = [&state](const nlohmann::json&) -> Result<CommandAnswer> {
    state.document_watch.stop();
    return CommandAnswer(nlohmann::json(nullptr));
  };
  return handlers;
}

}  // namespace leafmere
