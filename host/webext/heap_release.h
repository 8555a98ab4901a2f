#pragma once
// Giving the page's memory back now rather than at the engine's leisure. JavaScriptCore runs a
// full collection only once the heap has grown by a share of its last size, and its allocator
// keeps freed pages a while: after a long read, the pages of a closed document stayed in the
// web process until the next one was opened.
#include <JavaScriptCore/JavaScript.h>

#include <string>

namespace leafmere {

// A full synchronous collection of `context`'s heap, then the free pages of the engine's
// allocator and of the C library's back to the system. Both entry points are looked up at run time: where an engine build lacks them, the
// public JSGarbageCollect (which only brings the next collection forward) is used instead.
void release_heap(JSContextRef context);

// The engine's figures for `context`'s heap (heapSize, heapCapacity, extraMemorySize,
// objectCount, objectTypeCounts) as JSON, for the memory benches; "{}" where the build lacks them.
std::string heap_statistics(JSContextRef context);

}  // namespace leafmere
