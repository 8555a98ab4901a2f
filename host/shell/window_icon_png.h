#pragma once
// The 32-pixel PNG rendering of data/icons/leafmere.svg, compiled in by cmake/Icons.cmake.
#include <cstddef>

namespace leafmere {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

}  // namespace leafmere
