/*
 * Keeps parsed poppler documents for one file and password behind a mutex: idle_ holds those not
 * lent out, and in_use_ counts those lent. generation_ rises whenever the kept set is forgotten. A
 * lease carries the generation it was taken under, so give_back drops a document from before a
 * switch or release instead of keeping it.
 */
#include "shell/page_text_pool.h"

#include "app/print_request.h"
#include "shell/page_text_extraction.h"

namespace leafmere {

PageTextPool::~PageTextPool() { forget_secret(password_); }

void PageTextPool::forget_locked() {
  idle_.clear();
  forget_secret(password_);
  password_.clear();
  file_.clear();
  // Any lease still out now carries an older generation and is dropped when it comes back.
  ++generation_;
}

Result<PageTextPool::Lease> PageTextPool::take(const std::string& file, const std::string& password) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (file != file_ || password != password_) {
      forget_locked();
      file_ = file;
      password_ = password;
    }
    generation = generation_;
    if (!idle_.empty()) {
      Lease lease{std::move(idle_.back()), generation};
      idle_.pop_back();
      ++in_use_;
      return lease;
    }
    if (in_use_ >= kMaxTextDocuments) return error(kTextPoolBusy);
    ++in_use_;
  }
  // Parsing a long document takes a while: other batches go on meanwhile.
  auto doc = open_text_document(file, password);
  if (!doc) {
    std::lock_guard lock(mutex_);
    --in_use_;
    return error(doc.error());
  }
  return Lease{std::move(*doc), generation};
}

void PageTextPool::give_back(Lease lease) {
  // Declared before the lock, so the dropped document is unreferenced only after the mutex is
  // released.
  GObjectPtr<PopplerDocument> dropped;
  std::lock_guard lock(mutex_);
  --in_use_;
  if (lease.doc && lease.generation == generation_) {
    idle_.push_back(std::move(lease.doc));
  } else {
    dropped = std::move(lease.doc);
  }
}

void PageTextPool::release() {
  std::vector<GObjectPtr<PopplerDocument>> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(idle_);
  forget_locked();
}

int PageTextPool::documents() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(idle_.size()) + in_use_;
}

}  // namespace leafmere
