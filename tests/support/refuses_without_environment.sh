#!/usr/bin/env bash
# A test program run without the environment ctest gives it refuses to run its tests (status
# 2, naming what is missing) instead of passing on built-in fallbacks; listing its tests, as
# ctest's discovery does, still works.
#   refuses_without_environment.sh TEST_PROGRAM
set -uo pipefail
program=$1
vars=(TESSARO_SOURCE_DIR TESSARO_BINARY_DIR TESSARO_CONTENT_DIR TESSARO_GENERATED_DIR)
for missing in "${vars[@]}"; do
  out=$(env -u "$missing" "$program" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || { echo "without $missing: status $status" >&2; echo "$out" >&2; exit 1; }
  grep -q "$missing is not set" <<<"$out" || { echo "without $missing: $out" >&2; exit 1; }
done
out=$(TESSARO_BINARY_DIR=/nonexistent/build "$program" 2>&1)
grep -q "TESSARO_BINARY_DIR is not a directory" <<<"$out" || { echo "$out" >&2; exit 1; }
env -u TESSARO_SOURCE_DIR "$program" --gtest_list_tests >/dev/null ||
  { echo "listing the tests needed the environment" >&2; exit 1; }
echo "a test program without its environment refuses to run"
