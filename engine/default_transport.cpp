/*
 * Hands the caller sole ownership of a new libcurl-backed transport.
 */
#include "engine/default_transport.h"

#include "engine/curl_transport.h"

namespace engine {

std::unique_ptr<HttpTransport> make_default_transport() {
  return std::make_unique<CurlTransport>();
}

}  // namespace engine
