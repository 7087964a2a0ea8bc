#!/usr/bin/env bash
# SQLite against PostgreSQL with 1 and 3 server processes behind nginx, in one run on a
# throwaway PostgreSQL cluster. Builds the release tree build-rel when needed.
# Usage: bench/server/backends.sh [--seconds S]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${TESSARO_BENCH_BUILD:-build-rel}
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${TESSARO_JOBS:-4}" --target backend_bench tessaro-server >/dev/null
exec tests/server_pg/with_postgres.sh "$build/bench/server/backend_bench" "$@"
