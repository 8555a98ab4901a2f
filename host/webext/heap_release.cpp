#include "webext/heap_release.h"

#include <dlfcn.h>
#include <malloc.h>

namespace leafmere {
namespace {

using CollectNow = void (*)(JSContextRef);
using Scavenge = void (*)();
using Statistics = JSObjectRef (*)(JSContextRef);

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
  // What the page's canvases, fonts and the engine's own C++ objects freed stays in the C
  // library's arenas (one a thread) until trimmed.
  malloc_trim(0);
}

std::string heap_statistics(JSContextRef context) {
  static const auto statistics = engine_symbol<Statistics>("JSGetMemoryUsageStatistics");
  if (context == nullptr || statistics == nullptr) return "{}";
  JSStringRef json = JSValueCreateJSONString(context, statistics(context), 0, nullptr);
  if (json == nullptr) return "{}";
  std::string text(JSStringGetMaximumUTF8CStringSize(json), '\0');
  text.resize(JSStringGetUTF8CString(json, text.data(), text.size()) - 1);
  JSStringRelease(json);
  return text;
}

}  // namespace leafmere
