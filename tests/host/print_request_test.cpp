// The print command's gate and arguments, the order of the pages a job prints, and the private
// file a document sent as bytes is kept in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/bridge_check.h"
#include "app/print_request.h"
#include "commands/private_temp.h"
#include "scratch_folder.h"

namespace leafmere {
namespace {

using json = nlohmann::json;

json invoke_print(json args) { return {{"command", "print_document"}, {"args", std::move(args)}}; }

TEST(PrintRequest, TheGateAndTheCommandRefuseBadArguments) {
  struct Case {
    const char* what;
    json args;
    bool with_bytes;
    std::string expected;  // a part of the refusal; empty: accepted
  };
  const Case cases[] = {
      {"a path and the page", {{"path", "/a.pdf"}, {"page", 2}, {"pages", 5}}, false, ""},
      {"bytes and the page", {{"page", 5}, {"pages", 5}, {"title", "notes.pdf"}}, true, ""},
      {"no page", {{"path", "/a.pdf"}, {"pages", 5}}, false, "missing argument page"},
      {"no page count", {{"path", "/a.pdf"}, {"page", 1}}, false, "missing argument pages"},
      {"page as text", {{"path", "/a.pdf"}, {"page", "2"}, {"pages", 5}}, false,
       "page must be a non-negative integer"},
      {"negative page", {{"path", "/a.pdf"}, {"page", -1}, {"pages", 5}}, false, "page must be"},
      {"fractional count", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 2.5}}, false, "pages must be"},
      {"path as number", {{"path", 7}, {"page", 1}, {"pages", 1}}, false, "path must be a string"},
      {"title as number", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}, {"title", 3}}, false,
       "title must be a string"},
      {"page zero", {{"path", "/a.pdf"}, {"page", 0}, {"pages", 5}}, false, "page must be from 1"},
      {"page past the count", {{"path", "/a.pdf"}, {"page", 6}, {"pages", 5}}, false, "beyond the page count"},
      {"count beyond any document", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1u << 31}}, false,
       "pages must be from 1"},
      {"neither path nor bytes", {{"page", 1}, {"pages", 1}}, false, "missing argument path"},
      {"a path with bytes", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}}, true, "takes no path"},
      {"an empty path", {{"path", ""}, {"page", 1}, {"pages", 1}}, false, "empty path"},
      {"a path and its password", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}, {"password", "pässword"}}, false, ""},
      {"a password in the bytes route's address", {{"page", 1}, {"pages", 1}, {"password", "secret"}}, true,
       "does not travel in the address"},
      {"password as number", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}, {"password", 7}}, false,
       "password must be a string"},
      {"a password longer than any", {{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}, {"password", std::string(1025, 'x')}},
       false, "password is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Kinds are the gate's: what it refuses never reaches the command.
    const auto call = check_request("main", "invoke", invoke_print(c.args));
    const auto request = call ? print_request_from(call->args, c.with_bytes)
                              : Result<PrintRequest>(error(call.error()));
    if (c.expected.empty()) {
      ASSERT_TRUE(request.ok()) << request.error();
      EXPECT_EQ(request->page, c.args.at("page").get<int>());
      EXPECT_EQ(request->path.has_value(), !c.with_bytes);
      EXPECT_EQ(request->password, c.args.value("password", std::string()));
    } else {
      ASSERT_FALSE(request.ok());
      EXPECT_NE(request.error().find(c.expected), std::string::npos) << request.error();
    }
  }
  // The bridge serves the main window only, this command too.
  EXPECT_FALSE(check_request("other", "invoke",
                             invoke_print({{"path", "/a.pdf"}, {"page", 1}, {"pages", 1}})).ok());
}

TEST(PrintRequest, PagesLeaveThePrinterInTheChosenOrder) {
  struct Case {
    const char* what;
    PageOrder order;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"every page", {}, {0, 1, 2, 3, 4}},
      {"pages 2 to 3", {{{1, 2}}}, {1, 2}},
      {"ranges in the order given, clipped", {{{3, 9}, {0, 0}}}, {3, 4, 0}},
      {"a range past the end", {{{7, 9}}}, {}},
      {"odd sheets", {{}, PageParity::Odd}, {0, 2, 4}},
      {"even sheets of a range", {{{1, 4}}, PageParity::Even}, {2, 4}},
      {"reversed", {{{1, 3}}, PageParity::All, true}, {3, 2, 1}},
      {"two copies collated", {{{1, 2}}, PageParity::All, false, 2, true}, {1, 2, 1, 2}},
      {"two copies uncollated", {{{1, 2}}, PageParity::All, false, 2, false}, {1, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pages_to_print(5, c.order), c.expected);
  }
  EXPECT_TRUE(pages_to_print(0, {}).empty());
}

TEST(PrivateTemp, IsPrivateNamelessAndGoneWithItsDescriptor) {
  testing::ScratchFolder folder;
  auto fd = open_private_temp(folder.path().string());
  ASSERT_TRUE(fd.ok()) << fd.error();
  ASSERT_TRUE(write_all(fd->get(), "%PDF-1.7 bytes").ok());
  struct stat info {};
  ASSERT_EQ(::fstat(fd->get(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_nlink, 0u);  // no name any program could open
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  EXPECT_FALSE(open_private_temp((folder.path() / "missing").string()).ok());
}

}  // namespace
}  // namespace leafmere
