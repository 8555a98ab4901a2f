#include "webext/heap_release.h"

#include <dlfcn.h>

namespace leafmere {
namespace {

using CollectNow = void (*)(JSContextRef);
using Scavenge = void (*)();

template <typename Function>
Function engine_symbol(const char* name) {
  // Exported by libjavascriptcoregtk, though declared only in its private headers.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void release_heap(JSContextRef context) {
  if (context == nullptr) return;
  static const auto collect_now =
      engine_symbol<CollectNow>("JSSynchronousGarbageCollectForDebugging");
  static const auto scavenge = engine_symbol<Scavenge>("pas_scavenger_run_synchronously_now");
  if (collect_now != nullptr)
    collect_now(context);
  else
    JSGarbageCollect(context);
  if (scavenge != nullptr) scavenge();
}

}  // namespace leafmere
