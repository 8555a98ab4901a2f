// Build-time generator: turns the interface's files into one C++ source holding each file
// Brotli-compressed, plus a table keyed by the file's absolute path within the interface.
//
//   embed-resources <ui root> <file list> <output.cpp> [<more roots>...]
//
// The file list holds one absolute path per line, every one under one of the roots; a file's
// key is its path within the first root it lies under (a build's own outputs, such as the
// bundled scripts, are served beside the files of ui/ from a root of their own). Entries are
// written as string literals with octal escapes: compilers swallow those far faster than
// brace-initialised byte lists, which keeps a rebuild of the table cheap.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Quality 11 gives the smallest executable; a 4 MiB window covers the largest script
// whole while keeping the encoder's memory and time modest.
constexpr int kQuality = 11;
constexpr int kWindowBits = 22;

struct Entry {
  std::string key;
  fs::path file;
  std::string bytes;
  std::string compressed;
};

bool read_file(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool compress(Entry& entry) {
  size_t size = BrotliEncoderMaxCompressedSize(entry.bytes.size());
  if (size == 0) size = entry.bytes.size() + 1024;
  entry.compressed.resize(size);
  const BrotliEncoderMode mode = BROTLI_MODE_GENERIC;
  if (!BrotliEncoderCompress(kQuality, kWindowBits, mode, entry.bytes.size(),
                             reinterpret_cast<const uint8_t*>(entry.bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(entry.compressed.data()))) {
    return false;
  }
  entry.compressed.resize(size);
  return true;
}

void write_literal(std::ostream& out, const std::string& bytes) {
  constexpr size_t kLine = 120;
  size_t column = 0;
  out << '"';
  bool previous_was_octal = false;
  for (unsigned char c : bytes) {
    std::string piece;
    const bool printable = c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?';
    // A digit right after an octal escape would be read as part of it.
    if (printable && !(previous_was_octal && c >= '0' && c <= '7')) {
      piece.assign(1, static_cast<char>(c));
      previous_was_octal = false;
    } else {
      char buf[6];
      std::snprintf(buf, sizeof buf, "\\%o", c);
      piece = buf;
      previous_was_octal = true;
    }
    if (column + piece.size() > kLine) {
      out << "\"\n\"";
      column = 0;
    }
    out << piece;
    column += piece.size();
  }
  out << '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: embed-resources <ui root> <file list> <output.cpp> [<more roots>...]\n";
    return 2;
  }
  std::vector<fs::path> roots{fs::weakly_canonical(argv[1])};
  for (int i = 4; i < argc; ++i) roots.push_back(fs::weakly_canonical(argv[i]));
  const auto within = [&roots](const fs::path& file) {
    for (const fs::path& root : roots) {
      const fs::path relative = file.lexically_relative(root);
      if (!relative.empty() && *relative.begin() != "..") return relative;
    }
    return fs::path();
  };
  std::ifstream list(argv[2]);
  if (!list) {
    std::cerr << "embed-resources: cannot read " << argv[2] << "\n";
    return 1;
  }

  std::vector<Entry> entries;
  for (std::string line; std::getline(list, line);) {
    if (line.empty()) continue;
    const fs::path file = fs::weakly_canonical(line);
    const fs::path relative = within(file);
    if (relative.empty()) {
      std::cerr << "embed-resources: " << line << " is not under " << roots.front() << " or another root\n";
      return 1;
    }
    Entry entry;
    entry.key = "/" + relative.generic_string();
    entry.file = file;
    if (!read_file(file, entry.bytes)) {
      std::cerr << "embed-resources: cannot read " << file << "\n";
      return 1;
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });

  // Quality 11 is slow; the machine's cores share the files.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  std::vector<char> failed(entries.size(), 0);
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (size_t i = w; i < entries.size(); i += workers) failed[i] = !compress(entries[i]);
    });
  }
  for (auto& t : pool) t.join();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (failed[i]) {
      std::cerr << "embed-resources: cannot compress " << entries[i].file << "\n";
      return 1;
    }
  }

  std::ostringstream out;
  out << "// Generated by embed-resources from the interface's files. Do not edit.\n"
         "#include \"resources/resource_table.h\"\n\n"
         "namespace leafmere {\nnamespace {\n\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "// " << entries[i].key << "\n";
    out << "const char kData" << i << "[] =\n";
    write_literal(out, entries[i].compressed);
    out << ";\n\n";
  }
  out << "const ResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    out << "    {";
    write_literal(out, entries[i].key);
    out << ", reinterpret_cast<const unsigned char*>(kData" << i
        << "), " << entries[i].compressed.size() << "u, " << entries[i].bytes.size() << "u},\n";
  }
  if (entries.empty()) out << "    {\"\", nullptr, 0u, 0u},\n";
  out << "};\n\n}  // namespace\n\n"
         "std::span<const ResourceEntry> embedded_resources() {\n"
         "  return std::span<const ResourceEntry>(kEntries, "
      << entries.size() << "u);\n}\n\n}  // namespace leafmere\n";

  const std::string text = out.str();
  fs::create_directories(fs::path(argv[3]).parent_path());
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) {
    std::cerr << "embed-resources: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
