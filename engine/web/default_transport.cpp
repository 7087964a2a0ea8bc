/*
 * Makes the browser's fetch() the transport behind make_default_transport().
 */
#include "engine/default_transport.h"

#include "engine/web/fetch_transport.h"

namespace engine {

std::unique_ptr<HttpTransport> make_default_transport() {
  return std::make_unique<FetchTransport>();
}

}  // namespace engine
