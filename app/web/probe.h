// The page's read-only probe for browser tests (probe.cpp): Module.ccall of
// "tessaro_probe_scene" and "tessaro_probe_object".
#pragma once

namespace engine {
class App;
}

namespace app {

void attach_probe(engine::App& app);

}  // namespace app
