// A print job sent to GTK's own file printer ("Print to File"): the file holds exactly the chosen
// pages, in order, and their text is still text. Needs a display (GTK's print backends), so
// CTest runs it under xvfb-run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/print_request.h"
#include "commands/private_temp.h"
#include "shell/print_job.h"
#include "shell/print_source.h"

namespace leafmere {
namespace {

std::string run_text(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

gboolean keep_file_printer(GtkPrinter* printer, gpointer data) {
  auto** found = static_cast<GtkPrinter**>(data);
  const char* backend = G_OBJECT_TYPE_NAME(gtk_printer_get_backend(printer));
  if (*found == nullptr && g_strcmp0(backend, "GtkPrintBackendFile") == 0) {
    *found = GTK_PRINTER(g_object_ref(printer));
  }
  return FALSE;
}

struct FilePrint {
  std::string out;
  Status sent = error("not sent");
};

// Prints `doc` to a PDF file with the dialog's choices in `settings`.
FilePrint print_to_file(GObjectPtr<PopplerDocument> doc, GtkPrintSettings* settings, int current,
                        const std::string& name) {
  FilePrint result;
  if (!doc) return result;
  GtkPrinter* raw = nullptr;
  gtk_enumerate_printers(keep_file_printer, &raw, nullptr, TRUE);
  GObjectPtr<GtkPrinter> printer = adopt_object(raw);
  if (!printer) {
    result.sent = error("GTK's file printer is missing");
    return result;
  }
  result.out = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(result.out);
  g_autofree char* uri = g_filename_to_uri(result.out.c_str(), nullptr, nullptr);
  gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer.get()));
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");

  GObjectPtr<GtkPageSetup> setup = adopt_object(gtk_page_setup_new());
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  start_print_job(std::move(doc), printer.get(), settings, setup.get(), current, "test",
                  [&result, loop](Status status) {
                    result.sent = std::move(status);
                    g_main_loop_quit(loop);
                  });
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  return result;
}

// The fixture opened as the print command opens it.
GObjectPtr<PopplerDocument> fixture(const char* name, const std::string& password = "") {
  auto doc = open_print_path(std::string(LEAFMERE_FIXTURES_DIR "/") + name, password);
  EXPECT_TRUE(doc.ok()) << name << ": " << doc.error() << " (node tests/fixtures/make-fixtures.mjs)";
  return doc.ok() ? std::move(*doc) : GObjectPtr<PopplerDocument>();
}

// The page numbers ("page N of `of`") the printed file's pages say, in order.
std::vector<int> printed_pages(const std::string& file, int of_pages = 5) {
  std::vector<int> pages;
  const std::string text = run_text("pdftotext '" + file + "' - 2>/dev/null");
  size_t at = 0;
  while ((at = text.find("page ", at)) != std::string::npos) {
    int page = 0;
    int of = 0;
    if (std::sscanf(text.c_str() + at, "page %d of %d", &page, &of) == 2 && of == of_pages) pages.push_back(page);
    at += 5;
  }
  return pages;
}

class PrintJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
};

TEST_F(PrintJob, FilePrinterWritesExactlyTheChosenPagesAsText) {
  struct Case {
    const char* what;
    GtkPrintPages pages;
    std::vector<GtkPageRange> ranges;
    int copies;
    int current;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"pages 2-3", GTK_PRINT_PAGES_RANGES, {{1, 2}}, 1, 0, {2, 3}},
      {"the current page", GTK_PRINT_PAGES_CURRENT, {}, 1, 3, {4}},
      {"two copies of 2-3, collated", GTK_PRINT_PAGES_RANGES, {{1, 2}}, 2, 0, {2, 3, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GObjectPtr<GtkPrintSettings> settings = adopt_object(gtk_print_settings_new());
    gtk_print_settings_set_print_pages(settings.get(), c.pages);
    if (!c.ranges.empty()) {
      gtk_print_settings_set_page_ranges(settings.get(), const_cast<GtkPageRange*>(c.ranges.data()),
                                         static_cast<int>(c.ranges.size()));
    }
    gtk_print_settings_set_n_copies(settings.get(), c.copies);
    gtk_print_settings_set_collate(settings.get(), TRUE);
    const FilePrint printed = print_to_file(fixture("pages-5.pdf"), settings.get(), c.current, "leafmere-print-test.pdf");
    ASSERT_TRUE(printed.sent.ok()) << printed.sent.error();

    const std::string count = run_text("qpdf --show-npages '" + printed.out + "'");
    EXPECT_EQ(std::stoi(count), static_cast<int>(c.expected.size()));
    // The text is text in the file (with its font embedded), not a picture of it.
    EXPECT_EQ(printed_pages(printed.out), c.expected);
    std::filesystem::remove(printed.out);
  }
}

// A locked document prints from the pages poppler decrypts as it draws them, given the password
// it was opened with (the owner's opens it as well); without it, or with a wrong one, it is refused.
TEST_F(PrintJob, ALockedDocumentPrintsWithItsPasswordOnly) {
  const std::string locked = LEAFMERE_FIXTURES_DIR "/encrypted-user.pdf";
  // As its bytes come from the page: kept in a nameless private file.
  const auto kept = [&locked] {
    auto fd = open_private_temp(g_get_tmp_dir());
    std::ifstream in(locked, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(fd.ok() && write_all(fd->get(), bytes).ok());
    return fd.ok() ? std::move(*fd) : UniqueFd();
  };
  for (const char* password : {"", "wrong"}) {
    SCOPED_TRACE(password);
    const auto by_path = open_print_path(locked, password);
    const auto by_fd = open_print_fd(kept(), password);
    ASSERT_FALSE(by_path.ok() || by_fd.ok());
    EXPECT_EQ(by_path.error(), kPrintLocked);
    EXPECT_EQ(by_fd.error(), kPrintLocked);
  }
  EXPECT_TRUE(open_print_fd(kept(), "secret").ok());
  for (const char* password : {"secret", "owner-secret"}) {
    SCOPED_TRACE(password);
    GObjectPtr<GtkPrintSettings> settings = adopt_object(gtk_print_settings_new());
    gtk_print_settings_set_print_pages(settings.get(), GTK_PRINT_PAGES_RANGES);
    GtkPageRange range{1, 2};
    gtk_print_settings_set_page_ranges(settings.get(), &range, 1);
    const FilePrint printed = print_to_file(fixture("encrypted-user.pdf", password), settings.get(), 0,
                                            "leafmere-print-locked.pdf");
    ASSERT_TRUE(printed.sent.ok()) << printed.sent.error();
    EXPECT_EQ(std::stoi(run_text("qpdf --show-npages '" + printed.out + "'")), 2);
    EXPECT_EQ(printed_pages(printed.out, 12), (std::vector<int>{2, 3}));
    std::filesystem::remove(printed.out);
  }
}

}  // namespace
}  // namespace leafmere
