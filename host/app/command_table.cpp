#include "app/command_table.h"

namespace leafmere {
namespace {

constexpr ArgSpec kPath[] = {{"path", ArgKind::Text}};
constexpr ArgSpec kContent[] = {{"content", ArgKind::Text}};
constexpr ArgSpec kChunk[] = {
    {"path", ArgKind::Text},
    {"offset", ArgKind::NonNegativeInteger},
    {"len", ArgKind::NonNegativeInteger},
};
// The page on screen and the page count give the print dialog its "current page"; the path
// is absent when the document travels as bytes (bridge.js sends those through the app scheme).
// The password is the one the document was opened with, for a locked document.
constexpr ArgSpec kPrint[] = {
    {"path", ArgKind::Text, false},
    {"page", ArgKind::NonNegativeInteger},
    {"pages", ArgKind::NonNegativeInteger},
    {"title", ArgKind::Text, false},
    {"password", ArgKind::Text, false},
};

// A stretch of the open document's pages whose text find counts in, and the page count the
// page knows, which the file must still have.
constexpr ArgSpec kPageTexts[] = {
    {"path", ArgKind::Text},
    {"first", ArgKind::NonNegativeInteger},
    {"count", ArgKind::NonNegativeInteger},
    {"pages", ArgKind::NonNegativeInteger},
    {"password", ArgKind::Text, false},
};

constexpr CommandSpec kCommands[] = {
    {"load_data", {}},
    {"save_data", kContent},
    {"take_launch_pdf", {}},
    {"pdf_file_size", kPath},
    {"read_pdf_bytes", kPath},
    {"read_pdf_chunk", kChunk},
    {"print_document", kPrint},
    {"watch_pdf", kPath},
    {"unwatch_pdf", {}},
    {"extract_page_texts", kPageTexts},
    {"release_page_texts", {}},
};

}  // namespace

std::span<const CommandSpec> command_table() { return kCommands; }

const CommandSpec* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace leafmere
