#pragma once
// The poppler documents page-text extractions read, kept between batches of one count so a
// document of thousands of pages is not parsed again for every batch. Each extraction running
// holds a document of its own (poppler's documents are not shared between threads), so two of
// them keep both cores busy. At most kMaxTextDocuments exist at once; release() lets every kept
// one go at once and those in use as soon as they come back. Safe from any thread.
#include <poppler.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "shell/gobject_ptr.h"
#include "util/result.h"

namespace leafmere {

inline constexpr int kMaxTextDocuments = 2;

inline constexpr char kTextPoolBusy[] = "page texts: two extractions are already running";

class PageTextPool {
 public:
  struct Lease {
    GObjectPtr<PopplerDocument> doc;
    std::uint64_t generation = 0;
  };

  PageTextPool() = default;
  ~PageTextPool();
  PageTextPool(const PageTextPool&) = delete;
  PageTextPool& operator=(const PageTextPool&) = delete;

  // A document of `file` opened with `password`: one kept, else opened now (outside the lock).
  // Another file or password first lets the kept documents go. kTextPoolBusy when
  // kMaxTextDocuments are in use.
  Result<Lease> take(const std::string& file, const std::string& password);

  // Keeps the document for the next batch, unless a release or another file came meanwhile.
  void give_back(Lease lease);

  // Lets every kept document go (the reader's document closed, or its count is whole).
  void release();

  // Documents kept or in use: what the pool costs now.
  int documents() const;

 private:
  void forget_locked();

  mutable std::mutex mutex_;
  std::uint64_t generation_ = 0;
  std::string file_;
  std::string password_;
  std::vector<GObjectPtr<PopplerDocument>> idle_;
  int in_use_ = 0;
};

}  // namespace leafmere
