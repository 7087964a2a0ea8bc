#!/usr/bin/env bash
# The desktop entry, the AppStream metadata, the manual pages and the systemd unit pass their
# validators; the manual pages list every flag of the programs' --help. A validator that is not
# installed is skipped with a note (the packaging build installs them all).
#   validate.sh SOURCE_DIR BUILD_DIR TESSARO TESSARO_SERVER
set -euo pipefail
src=$1
build=$2
game=$3
server=$4
ran=()
have() { command -v "$1" >/dev/null 2>&1 || { echo "skipped: $1 is not installed"; return 1; }; }

if have desktop-file-validate; then
  out=$(desktop-file-validate "$src/data/org.example.Tessaro.desktop")
  [ -z "$out" ] || { echo "$out"; exit 1; }
  ran+=(desktop-file-validate)
fi
if have appstreamcli; then
  appstreamcli validate --no-net "$src/data/org.example.Tessaro.metainfo.xml"
  ran+=(appstreamcli)
fi
if have systemd-analyze; then
  # verify wants the unit's program to exist: point it at the built one.
  unit_dir=$(mktemp -d)
  trap 'rm -rf "$unit_dir"' EXIT
  sed "s|^ExecStart=[^ ]*|ExecStart=$server|" "$build/deploy/tessaro-server.service" \
    >"$unit_dir/tessaro-server.service"
  out=$(systemd-analyze verify --man=no "$unit_dir/tessaro-server.service" 2>&1)
  [ -z "$out" ] || { echo "$out"; exit 1; }
  # The PostgreSQL template, as one of its instances.
  sed "s|^ExecStart=[^ ]*|ExecStart=$server|" "$build/deploy/tessaro-server-pg@.service" \
    >"$unit_dir/tessaro-server-pg@.service"
  out=$(cd "$unit_dir" && systemd-analyze verify --man=no tessaro-server-pg@8081.service 2>&1)
  [ -z "$out" ] || { echo "$out"; exit 1; }
  ran+=(systemd-analyze)
fi
# The template runs the same program with the same files and sandbox as the single server.
sandbox() { sed -n '/^StateDirectory=/,/^LimitNOFILE=/p' "$1"; }
diff <(sandbox "$build/deploy/tessaro-server.service") \
  <(sandbox "$build/deploy/tessaro-server-pg@.service") ||
  { echo "tessaro-server-pg@.service's sandbox differs from tessaro-server.service's" >&2; exit 1; }
for unit in "$build/deploy/tessaro-server.service" "$build/deploy/tessaro-server-pg@.service"; do
  grep -q "^ExecStart=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' \
    "$build/deploy/tessaro-server.service") --config " "$unit" ||
    { echo "$unit runs another program or without the settings file" >&2; exit 1; }
done
for page in "$build/data/man/tessaro.6:$game" "$build/data/man/tessaro-server.8:$server"; do
  file=${page%%:*}
  program=${page#*:}
  for flag in $("$program" --help | grep -oE '^  +--[a-z-]+' | tr -d ' '); do
    grep -qF "\\fB${flag//-/\\-}\\fR" "$file" || { echo "$file lacks $flag" >&2; exit 1; }
  done
  if have man; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$file: $warnings"; exit 1; }
  fi
done
ran+=(manpages)

# The links of the update dialog, "rate" and "more apps" are the project's own pages, the
# ones the AppStream metadata names.
metainfo="$src/data/org.example.Tessaro.metainfo.xml"
link() { grep -oE "\"$1\": *\"[^\"]*\"" "$src/content/config.json" | sed -E 's/.*: *"(.*)"/\1/'; }
grep -qF "<url type=\"homepage\">$(link developer_url)</url>" "$metainfo" ||
  { echo "developer_url is not the homepage of the metadata" >&2; exit 1; }
grep -qF "<url type=\"details\">$(link store_url)</url>" "$metainfo" ||
  { echo "store_url is not the release page of the metadata" >&2; exit 1; }
ran+=(links)
echo "validated: ${ran[*]}"
