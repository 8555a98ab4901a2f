// The embedded interface: every file under ui/ is in the table and comes back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "resources/resource_table.h"

namespace leafmere {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Resources, EveryInterfaceFileIsEmbeddedAndDecompressesToItsBytes) {
  const fs::path root = LEAFMERE_UI_DIR;
  ASSERT_TRUE(fs::is_directory(root));
  std::set<std::string> keys_on_disk;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    const std::string key = "/" + fs::relative(item.path(), root).generic_string();
    keys_on_disk.insert(key);
    SCOPED_TRACE(key);
    const ResourceEntry* entry = find_resource(key);
    ASSERT_NE(entry, nullptr) << "not embedded (rebuild after adding files)";
    const auto bytes = decompress_resource(*entry);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, file_bytes(item.path()));
  }
  EXPECT_FALSE(keys_on_disk.empty());
  // Nothing stale: the table holds exactly the files that are there.
  std::set<std::string> keys_embedded;
  for (const auto& entry : embedded_resources()) keys_embedded.insert(entry.key);
  EXPECT_EQ(keys_embedded, keys_on_disk);
}

TEST(Resources, PdfEngineIsEmbeddedAndCompressed) {
  for (const char* key : {"/vendor/pdfjs/pdf.min.mjs", "/vendor/pdfjs/pdf.worker.min.mjs"}) {
    const ResourceEntry* entry = find_resource(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_LT(entry->compressed_size, entry->size / 2) << key;
  }
}

TEST(Resources, UnknownKeysAndDamagedEntries) {
  EXPECT_EQ(find_resource("/no-such-file.js"), nullptr);
  EXPECT_EQ(find_resource(""), nullptr);
  EXPECT_EQ(find_resource("index.html"), nullptr);  // keys are absolute
  EXPECT_EQ(find_resource("/vendor/pdfjs/../../index.html"), nullptr);

  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  const ResourceEntry damaged{"/damaged", garbage, sizeof garbage, 100};
  EXPECT_FALSE(decompress_resource(damaged).ok());
}

TEST(Resources, ContentTypesByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/styles.css", "text/css; charset=utf-8"},
      {"/app.js", "text/javascript; charset=utf-8"},
      {"/vendor/pdfjs/pdf.min.mjs", "text/javascript; charset=utf-8"},
      {"/locales/en.json", "application/json"},
      {"/vendor/pdfjs/wasm/openjpeg.wasm", "application/wasm"},
      {"/icons/leaf.svg", "image/svg+xml"},
      {"/icons/leaf.PNG", "image/png"},
      {"/vendor/pdfjs/iccs/CGATS001Compat-v2-micro.icc", "application/octet-stream"},
      {"/vendor/pdfjs/cmaps/UniGB-UCS2-H.bcmap", "application/octet-stream"},
      {"/vendor/pdfjs/standard_fonts/FoxitSans.pfb", "application/octet-stream"},
      {"/vendor/pdfjs/standard_fonts/LiberationSans-Regular.ttf", "application/octet-stream"},
      {"/LICENSE", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace leafmere
