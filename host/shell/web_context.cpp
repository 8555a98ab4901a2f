#include "shell/web_context.h"

#include "shell/app_scheme.h"
#include "shell/asset_scheme.h"
#include "shell/fast_bytes.h"
#include "shell/preferred_languages.h"

namespace leafmere {
namespace {

void on_app_request(WebKitURISchemeRequest* request, gpointer shell) {
  handle_app_request(request, *static_cast<Shell*>(shell));
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer shell) {
  handle_asset_request(request, static_cast<Shell*>(shell)->state.asset_scope);
}

}  // namespace

GObjectPtr<WebKitWebContext> make_web_context(Shell& shell, const std::string& website_data) {
  // The interface keeps everything it remembers in data.json through the bridge; whatever
  // WebKit keeps of its own lives in a folder of this run and goes with it. Not an ephemeral
  // session: WebKit then leaves the page's console off standard error.
  // Without such a folder, nothing is kept at all.
  GObjectPtr<WebKitWebsiteDataManager> data = adopt_object(
      website_data.empty()
          ? webkit_website_data_manager_new_ephemeral()
          : webkit_website_data_manager_new("base-data-directory", website_data.c_str(),
                                            "base-cache-directory", website_data.c_str(),
                                            nullptr));
  GObjectPtr<WebKitWebContext> context =
      adopt_object(webkit_web_context_new_with_website_data_manager(data.get()));

  apply_preferred_languages(context.get());
  prepare_byte_extension(context.get());
  webkit_web_context_register_uri_scheme(context.get(), kAppScheme, on_app_request, &shell, nullptr);
  webkit_web_context_register_uri_scheme(context.get(), kAssetScheme, on_asset_request, &shell,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  // A secure origin gets the page the clipboard and other secure-context interfaces. Do not
  // register it "local": that breaks module scripts.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
  return context;
}

}  // namespace leafmere
