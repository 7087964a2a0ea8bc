// The HTTP transport a game gets when it names none: libcurl on the desktop, the browser's
// fetch() in the web build (each build compiles its own default_transport.cpp).
#pragma once

#include <memory>

#include "engine/http.h"

namespace engine {

std::unique_ptr<HttpTransport> make_default_transport();

}  // namespace engine
