#!/usr/bin/env bash
# scripts/setup installs debian/control's Build-Depends (as package names: no versions, build
# profiles or architectures) and its own tools, each once.
#   setup_list.sh SOURCE_DIR
set -euo pipefail
cd "$1"
list=$(scripts/setup --list)
fail() { echo "setup_list: $*" >&2; echo "$list" >&2; exit 1; }
bad=$(grep -vE '^[a-z0-9][a-z0-9+.-]+$' <<<"$list" || true)
[ -z "$bad" ] || fail "not package names: $bad"
dupes=$(sort <<<"$list" | uniq -d)
[ -z "$dupes" ] || fail "named twice: $dupes"
# One of each kind of entry: versioned, with a build profile, the debhelper-compat level,
# a plain one, and one of setup's own tools.
for p in cmake libgtest-dev debhelper libboost-program-options1.81-dev clang-format; do
  grep -qx "$p" <<<"$list" || fail "lacks $p"
done
! grep -qx debhelper-compat <<<"$list" || fail "names debhelper-compat, which is no package"
echo "setup: $(wc -l <<<"$list") packages, the Build-Depends among them"
