#pragma once
// The page-side half of the bridge: defines window.__LEAFMERE__ (see bridge.js).

namespace leafmere {

const char* bridge_script();

}  // namespace leafmere
