#pragma once
// What the host and its web-process byte extension (host/webext/) say to each other. The page
// asks the extension; the extension asks the host, which runs the same checks as the app-scheme
// route and, when it says yes, hands over the open file; the extension only reads it.
namespace leafmere::byte_protocol {

// The extension's file name, and its folder relative to the installation prefix (and to the
// executable's own folder in a build tree). WebKit loads every module in that folder.
inline constexpr char kModuleFile[] = "libleafmere-bytes.so";
inline constexpr char kModuleDir[] = "lib/leafmere";

// Given to the extension when the web process starts. An extension of another build finds a
// different word and stays out of the page, which then keeps to the app-scheme route.
inline constexpr char kHandshake[] = "leafmere-bytes/1";

// The page's object the extension installs, which bridge.js takes and removes at document start.
inline constexpr char kPageBinding[] = "__leafmereBytes";

// Requests from the extension to the view, each with one parameter of type "s".
inline constexpr char kReadChunk[] = "leafmere.read_pdf_chunk";  // the JSON arguments, as sent
inline constexpr char kReadAsset[] = "leafmere.read_asset";      // the asset address

// Replies. kOpened carries exactly one file descriptor.
inline constexpr char kOpened[] = "opened";
inline constexpr char kRefused[] = "refused";
inline constexpr char kChunkOpenedType[] = "(tt)";   // offset, len
inline constexpr char kChunkRefusedType[] = "(s)";   // the error text
inline constexpr char kAssetOpenedType[] = "(t)";    // size of the open file
inline constexpr char kAssetRefusedType[] = "(us)";  // HTTP status, text

}  // namespace leafmere::byte_protocol
