// The body of `tessaro`: options, configuration, data directory, services and the loop.
#pragma once

namespace app {

int game_main(int argc, char** argv);

}  // namespace app
