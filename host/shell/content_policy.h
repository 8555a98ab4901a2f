#pragma once
// The content policy sent with every app:// and asset:// response: the interface's own
// scripts, modules, workers and WebAssembly (PDF.js's decoders); its own style sheets; images
// from itself, data: (thumbnails) and blob:; fonts from itself and data:; requests to itself,
// to asset: (documents) and to the geo lookup (GEO_TRACE_URL in ui/addresses.js). Nothing
// else: no frames, plug-ins, base or form targets, and no page may frame the interface.
// ui/index.html carries the same policy in a meta element for the plain browser, without
// frame-ancestors, which a meta element cannot set; tests/ui/content-policy.test.mjs holds
// the two together.

namespace leafmere {

inline constexpr char kContentPolicy[] =
    "default-src 'none'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "worker-src 'self'; "
    "style-src 'self'; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "connect-src 'self' asset: https://www.cloudflare.com/cdn-cgi/trace; "
    "frame-src 'none'; "
    "object-src 'none'; "
    "base-uri 'none'; "
    "form-action 'none'; "
    "frame-ancestors 'none'";

}  // namespace leafmere
