#pragma once
// Owning pointers for GLib objects: one reference, released on destruction; moves, no copies.
#include <glib-object.h>

#include <memory>

namespace leafmere {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a *_new() result).
template <typename T>
GObjectPtr<T> adopt_object(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of its own.
template <typename T>
GObjectPtr<T> share_object(T* object) {
  if (object != nullptr) g_object_ref(object);
  return GObjectPtr<T>(object);
}

}  // namespace leafmere
