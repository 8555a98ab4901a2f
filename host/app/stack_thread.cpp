#include "app/stack_thread.h"

#include <pthread.h>

namespace leafmere {
namespace {

void* thread_main(void* arg) {
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

// pthread attributes own no memory we could leak, but must be destroyed on every path.
class ThreadAttributes {
 public:
  ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
  ~ThreadAttributes() {
    if (ok_) pthread_attr_destroy(&attr_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  bool ok() const { return ok_; }
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
  bool ok_ = false;
};

}  // namespace

bool run_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  ThreadAttributes attributes;
  if (!attributes.ok() || pthread_attr_setstacksize(attributes.get(), stack_bytes) != 0) {
    return false;
  }
  pthread_t thread;
  // The thread only reads `work`, which outlives it: we join before returning.
  if (pthread_create(&thread, attributes.get(), thread_main,
                     const_cast<std::function<void()>*>(&work)) != 0) {
    return false;
  }
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace leafmere
