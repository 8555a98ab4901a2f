// The bridge's gate: window label, permission table, command and argument checks, and the
// guarantee that nothing refused ever reaches a handler.
#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <stdexcept>
#include <string>

#include "app/app_config.h"
#include "app/bridge_check.h"
#include "app/bridge_json.h"
#include "app/command_dispatch.h"
#include "app/opener_scope.h"
#include "app/permissions.h"
#include "app/stack_thread.h"

namespace leafmere {
namespace {

using json = nlohmann::json;

// Returns a copy of base with key set to value, so each chunk case below changes one field of the
// shared valid chunk while the rest stays well-formed.
json with(json base, const char* key, json value) {
  base[key] = std::move(value);
  return base;
}

// Builds the object an invoke carries, the command name under "command" and its arguments under
// "args", which is the shape check_request and call_command read for invoke.
json invoke(std::string command, json args) {
  return {{"command", std::move(command)}, {"args", std::move(args)}};
}

// Handlers for every command that only count their calls.
struct CountingHandlers {
  // Calls per command name. An entry appears only when a handler first runs, so after a refused
  // request total() is 0.
  std::map<std::string, int> calls;
  CommandHandlers table;

  // Installs one handler for each entry of command_table(), so any command the gate lets through
  // finds a handler. Each handler captures this, so the object must stay where it is while its
  // table is used.
  CountingHandlers() {
    for (const auto& command : command_table()) {
      const std::string name(command.name);
      // The echo names the handler that ran and the arguments it got, which lets the accepting
      // test check which command answered.
      table[name] = [this, name](const json& args) -> Result<CommandAnswer> {
        ++calls[name];
        return CommandAnswer(json{{"ran", name}, {"args", args}});
      };
    }
  }
  int total() const {
    int sum = 0;
    for (const auto& [name, n] : calls) sum += n;
    return sum;
  }
};

// One refused request: the window label and operation it came with, its arguments, and the
// substring the error must contain.
struct Refusal {
  const char* what;
  std::string label;
  std::string operation;
  json args;
  std::string expected;  // a part of the refusal text
};

// Each case must be refused by check_request. Invoke cases also go through call_command with
// counting handlers, which must give the same error text while no handler runs.
TEST(BridgeCheck, RefusesBeforeAnyHandlerRuns) {
  // A valid read_pdf_chunk argument object; cases built with with() break exactly one of its
  // fields.
  const json chunk = {{"path", "/tmp/a.pdf"}, {"offset", 0}, {"len", 16}};
  const Refusal cases[] = {
      {"another window", "settings", "invoke", invoke("load_data", json::object()), "settings"},
      {"an empty label", "", "invoke", invoke("load_data", json::object()), "may not use"},
      {"unknown command", "main", "invoke", invoke("delete_everything", json::object()),
       "unknown command: delete_everything"},
      {"no command name", "main", "invoke", json{{"args", json::object()}}, "missing command"},
      {"command name not a string", "main", "invoke", json{{"command", 7}}, "missing command"},
      {"request not an object", "main", "invoke", json::array(), "JSON object"},
      {"chunk without len", "main", "invoke",
       invoke("read_pdf_chunk", {{"path", "/tmp/a.pdf"}, {"offset", 0}}), "missing argument len"},
      {"chunk without offset", "main", "invoke",
       invoke("read_pdf_chunk", {{"path", "/tmp/a.pdf"}, {"len", 4}}), "missing argument offset"},
      {"negative offset", "main", "invoke", invoke("read_pdf_chunk", with(chunk, "offset", -1)),
       "offset must be a non-negative integer"},
      {"fractional len", "main", "invoke", invoke("read_pdf_chunk", with(chunk, "len", 1.5)),
       "len must be a non-negative integer"},
      {"len as text", "main", "invoke", invoke("read_pdf_chunk", with(chunk, "len", "16")),
       "len must be a non-negative integer"},
      {"len beyond 64 bits", "main", "invoke",
       invoke("read_pdf_chunk", with(chunk, "len", 1e20)), "len must be"},
      {"null len", "main", "invoke", invoke("read_pdf_chunk", with(chunk, "len", nullptr)),
       "len must be"},
      {"path as number", "main", "invoke", invoke("pdf_file_size", {{"path", 42}}),
       "path must be a string"},
      {"save without content", "main", "invoke", invoke("save_data", json::object()),
       "missing argument content"},
      {"save with an object", "main", "invoke", invoke("save_data", {{"content", {{"a", 1}}}}),
       "content must be a string"},
      {"arguments as an array", "main", "invoke", invoke("read_pdf_bytes", json::array({"/a.pdf"})),
       "JSON object"},
      {"window minimize", "main", "window:minimize", json::object(), "operation not permitted"},
      {"window close", "main", "window:close", json::object(), "operation not permitted"},
      {"window destroy", "main", "window:destroy", json::object(), "operation not permitted"},
      {"save dialog", "main", "dialog:save", json::object(), "operation not permitted: dialog:save"},
      {"message dialog", "main", "dialog:message", json::object(), "operation not permitted"},
      {"ask dialog", "main", "dialog:ask", json::object(), "operation not permitted"},
      {"confirm dialog", "main", "dialog:confirm", json::object(), "operation not permitted"},
      {"file system", "main", "fs:read_file", {{"path", "/etc/passwd"}}, "operation not permitted"},
      {"shell execute", "main", "shell:execute", json::object(), "operation not permitted"},
      {"granted, not built", "main", "menu:new", json::object(), "operation not available: menu:new"},
      {"granted, not built, with arguments", "main", "path:join", {{"paths", json::array()}},
       "operation not available: path:join"},
      {"granted operation, other window", "other", "window:set_fullscreen",
       {{"fullscreen", true}}, "may not use"},
      {"fullscreen without flag", "main", "window:set_fullscreen", json::object(),
       "missing argument fullscreen"},
      {"fullscreen as text", "main", "window:set_fullscreen", {{"fullscreen", "yes"}},
       "fullscreen must be a boolean"},
      {"position as text", "main", "window:set_position", {{"x", "10"}, {"y", 0}}, "x must be a number"},
      {"open url without url", "main", "opener:open_url", json::object(), "missing argument url"},
      {"listen without event", "main", "event:listen", json::object(), "missing argument event"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // check_request takes the window label, the operation and its arguments, and answers either
    // the checked request or an error text.
    const auto checked = check_request(c.label, c.operation, c.args);
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.error().find(c.expected), std::string::npos) << checked.error();

    // Only invoke reaches call_command. Other operations, such as "window:close" from "main", are
    // refused by check_request alone with "operation not permitted".
    if (c.operation == "invoke") {
      CountingHandlers handlers;
      const auto answer = call_command(handlers.table, c.label, c.args);
      ASSERT_FALSE(answer.ok());
      // Matching texts and a zero count show that call_command refuses through the same check,
      // before any handler is reached.
      EXPECT_EQ(answer.error(), checked.error());
      EXPECT_EQ(handlers.total(), 0);
    }
  }
}

// Each well-formed request from "main" must succeed and run exactly one handler, the one its
// command names, as the "ran" field of the echo confirms.
TEST(BridgeCheck, AcceptsWellFormedCallsAndRunsExactlyTheirHandler) {
  struct Accepted {
    const char* what;
    json request;
    std::string command;
  };
  // Missing or null args act as an empty object and extra keys pass through. Numeric limits are
  // left to the command: len 33554432 (32 MiB), len 0 and offset 2^33 all get through.
  const Accepted cases[] = {
      {"no argument object", json{{"command", "load_data"}}, "load_data"},
      {"null arguments", json{{"command", "take_launch_pdf"}, {"args", nullptr}}, "take_launch_pdf"},
      {"extra keys are ignored", invoke("take_launch_pdf", {{"unused", 1}}), "take_launch_pdf"},
      {"empty content", invoke("save_data", {{"content", ""}}), "save_data"},
      {"largest chunk, zero offset", invoke("read_pdf_chunk", {{"path", "/a.pdf"}, {"offset", 0}, {"len", 33554432}}),
       "read_pdf_chunk"},
      // Bounds on len are the command's own answer ("bad chunk length"), not a refusal.
      {"zero len reaches the command", invoke("read_pdf_chunk", {{"path", "/a.pdf"}, {"offset", 5}, {"len", 0}}),
       "read_pdf_chunk"},
      {"offset past 4 GiB", invoke("read_pdf_chunk", {{"path", "/a.pdf"}, {"offset", 1ull << 33}, {"len", 1}}),
       "read_pdf_chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CountingHandlers handlers;
    const auto answer = call_command(handlers.table, "main", c.request);
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(handlers.total(), 1);
    EXPECT_EQ(handlers.calls[c.command], 1);
    // The answer holds a variant, and its json alternative is the echo built in CountingHandlers.
    EXPECT_EQ(std::get<json>(*answer).at("ran"), c.command);
  }
}

// An operation that is not invoke comes back with its own name, a null command and its checked
// arguments. Here x keeps the value 1920.0, and the negative y is accepted.
TEST(BridgeCheck, OperationsPassTheirCheckedArguments) {
  const auto position = check_request("main", "window:set_position", {{"x", 1920.0}, {"y", -20}});
  ASSERT_TRUE(position.ok()) << position.error();
  EXPECT_EQ(position->operation, "window:set_position");
  EXPECT_EQ(position->command, nullptr);
  EXPECT_EQ(position->args.at("x"), 1920.0);

  // Operations without arguments accept a missing argument object.
  EXPECT_TRUE(check_request("main", "app:version", nullptr).ok());
  EXPECT_TRUE(check_request("main", "dialog:open", {{"title", "Open PDF"}, {"multiple", false}}).ok());
  EXPECT_FALSE(check_request("main", "dialog:open", {{"title", 3}}).ok());

  // Optional arguments sent as null are absent for the operation, which reads them with
  // defaults (a null there made dialog:open throw and answer "the host dropped the request").
  const auto dialog = check_request(
      "main", "dialog:open", {{"title", nullptr}, {"multiple", nullptr}, {"directory", nullptr}});
  ASSERT_TRUE(dialog.ok()) << dialog.error();
  // All three nulls are dropped, so the arguments are empty and value() falls back to its default
  // false.
  EXPECT_EQ(dialog->args, json::object());
  EXPECT_FALSE(dialog->args.value("multiple", false));
}

// The outcomes that come after the check: an error result keeps its text, a thrown exception
// becomes an error that holds its message, and a listed command with no handler is refused.
TEST(BridgeCheck, HandlerFailuresComeBackAsTexts) {
  CommandHandlers handlers;
  handlers["pdf_file_size"] = [](const json&) -> Result<CommandAnswer> { return error("file not found"); };
  handlers["load_data"] = [](const json&) -> Result<CommandAnswer> { throw std::runtime_error("boom"); };

  auto answer = call_command(handlers, "main", invoke("pdf_file_size", {{"path", "/nope"}}));
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "file not found");

  answer = call_command(handlers, "main", invoke("load_data", json::object()));
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("boom"), std::string::npos);

  // A command in the table whose handler is missing is refused, not crashed on.
  answer = call_command(handlers, "main", invoke("take_launch_pdf", json::object()));
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("no handler"), std::string::npos);
}

// parse_bridge_json marks bad text as discarded instead of throwing. kMaxBridgeJsonDepth nested
// arrays parse, and one level more is refused.
TEST(BridgeJson, RefusesNestingDeepEnoughToOverflowTheStack) {
  // Builds depth opening tokens followed by depth closing ones; for example, depth 2 with "[" and
  // "]" gives "[[]]".
  const auto nested = [](int depth, const char* open, const char* close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_FALSE(parse_bridge_json(nested(kMaxBridgeJsonDepth, "[", "]")).is_discarded());
  EXPECT_TRUE(parse_bridge_json(nested(kMaxBridgeJsonDepth + 1, "[", "]")).is_discarded());
  EXPECT_TRUE(parse_bridge_json(nested(kMaxBridgeJsonDepth + 1, "{\"a\":", "}")).is_discarded());
  // Deep enough that one copy of the value would overflow an 8 MiB stack.
  const std::string deep = "{\"op\":\"invoke\",\"args\":{\"command\":\"load_data\",\"args\":" +
                           nested(500000, "[", "]") + "}}";
  // The deep array sits inside an otherwise valid invoke message, so only its depth can make it
  // fail.
  EXPECT_TRUE(parse_bridge_json(deep).is_discarded());

  // Cut-off text is refused, while a shallow nested message parses to the same value that
  // json::parse gives.
  EXPECT_TRUE(parse_bridge_json("{\"op\":").is_discarded());
  const json message = parse_bridge_json(
      R"({"op":"dialog:open","args":{"filters":[{"name":"PDF","extensions":["pdf"]}]}})");
  EXPECT_EQ(message, json::parse(R"({"op":"dialog:open","args":{"filters":[{"name":"PDF","extensions":["pdf"]}]}})"));
}

// The table must not be empty, every grant must name exactly one label, "main", and each operation
// listed below must be permitted for it.
TEST(Permissions, EveryGrantIsForTheMainWindowOnly) {
  ASSERT_FALSE(permission_table().empty());
  for (const auto& permission : permission_table()) {
    SCOPED_TRACE(std::string(permission.operation));
    ASSERT_EQ(permission.labels.size(), 1u);
    EXPECT_EQ(permission.labels[0], "main");
  }
  for (const char* op : {"invoke", "app:version", "event:listen", "dialog:open", "opener:open_url",
                         "window:set_fullscreen", "window:set_position", "window:available_monitors"}) {
    EXPECT_TRUE(is_permitted("main", op)) << op;
  }
}

// Each URL is paired with whether is_openable_url must accept it. Mail, telephone and web links
// pass, and the uppercase MAILTO shows the scheme match ignores case. The file, javascript, app
// and smb schemes, https without "//", a newline in the host, empty text and text without a scheme
// are all refused.
TEST(OpenerScope, OpensMailTelephoneWebAndTheSupportPageOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"https://www.buymeacoffee.com/leafmere", true},
      {"mailto:someone@example.org?subject=Hello", true},
      {"MAILTO:someone@example.org", true},
      {"tel:+15551234", true},
      {"http://example.org/page", true},
      {"https://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"app://main/index.html", false},
      {"smb://server/share", false},
      {"https:no-host", false},
      {"https://exa\nmple.org", false},
      {"", false},
      {"not a url", false},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(is_openable_url(url), expected) << url;
  }
}

// run_with_stack runs the lambda on a thread with kConfigStackBytes of stack. The lambda reads its
// own stack size and builds the config on that thread, so the build is shown to fit within that
// stack.
TEST(AppConfig, BuildsOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  std::optional<Result<AppConfig>> built;
  ASSERT_TRUE(run_with_stack(kConfigStackBytes, [&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    built.emplace(build_app_config());
  }));
  // At least rather than equal, which leaves room for the thread library to round the size up.
  EXPECT_GE(stack, kConfigStackBytes);
  ASSERT_TRUE(built && built->ok());
  EXPECT_EQ((*built)->identity.version, "2.8.8");
  EXPECT_EQ((*built)->identity.identifier, "com.tovaro.app");
  EXPECT_EQ((*built)->window.label, "main");
  EXPECT_EQ((*built)->asset_scope_pattern, "**");
}

}  // namespace
}  // namespace leafmere
