#pragma once
// asset://localhost/<percent-encoded absolute path>: a local document, when the asset scope
// permits it.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "commands/asset_scope.h"

namespace leafmere {

inline constexpr char kAssetScheme[] = "asset";

// The file path an asset address names: the whole path part percent-decoded, so both
// "/%2Fhome%2Fa.pdf" (the page's convertFileSrc) and "/home/a.pdf" name /home/a.pdf.
std::optional<std::string> asset_path_from_uri_path(const char* uri_path);

void handle_asset_request(WebKitURISchemeRequest* request, const AssetScope& scope);

}  // namespace leafmere
