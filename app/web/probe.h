// The page's read-only probe for browser tests (probe.cpp): Module.ccall of
// "tessaro_probe_scene", "tessaro_probe_object", "tessaro_probe_frames" and
// "tessaro_probe_wrap".
#pragma once

namespace engine {
class App;
}

namespace app {

void attach_probe(engine::App& app);
// The cost of one frame that ran (milliseconds inside App::frame), for "tessaro_probe_frames".
void count_frame(double ms, bool presented);

}  // namespace app
