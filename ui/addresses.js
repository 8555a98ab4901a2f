// Addresses outside the reader, kept in one place. The product has no domain of its own yet,
// so the mail address and the domain named in requests sit under a reserved example domain:
// no request can land in a stranger's inbox.

/** The product's web domain, named in the first line of a language request. */
export const PRODUCT_DOMAIN = 'leafmere.example';

/** Where language requests are mailed; the locale tables name it in langRequestHint. */
export const LANG_REQUEST_MAIL = `languages@${PRODUCT_DOMAIN}`;

/** The tip page; the host's URL opener admits this address pattern. */
export const SUPPORT_URL = 'https://www.buymeacoffee.com/leafmere';

/** The IP trace service asked for the user's country; its plain-text reply carries "loc=CC". */
export const GEO_TRACE_URL = 'https://www.cloudflare.com/cdn-cgi/trace';
