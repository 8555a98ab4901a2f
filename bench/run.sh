#!/usr/bin/env bash
# Produces the benchmark table from scratch on this machine (about 20 minutes on 2 cores with 3 runs):
# installs what is missing, builds, generates the documents into bench/out/, measures the real
# application under Xvfb beside headless Chromium and the native references (mutool, cat), and
# writes bench/out/results.md (also printed). Nothing here is a test; no figure fails a run.
#
#   bench/run.sh [runs]          runs per figure, default 5 (the 400 MiB document gets 3)
#
# LEAFMERE_BUILD_DIR picks the build folder (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
leafmere_install_packages "${LEAFMERE_APT_BUILD[@]}" "${LEAFMERE_APT_RUN[@]}" "${LEAFMERE_APT_TEST[@]}" "${LEAFMERE_APT_BENCH[@]}" libx11-dev libxtst-dev
leafmere_npm
build_dir=${LEAFMERE_BUILD_DIR:-build}
leafmere_build "$build_dir"
export LEAFMERE_BIN="$PWD/$build_dir/leafmere"
export NO_AT_BRIDGE=1
runs=${1:-5}
out=bench/out
mkdir -p "$out"

step() { printf '== %s (%d s so far)\n' "$1" "$SECONDS" >&2; }

step "documents and the pixel watcher"
node tests/fixtures/make-fixtures.mjs >/dev/null
node bench/fixtures.mjs >&2
cc -O2 -Wall -Wextra -o "$out/xwatch" bench/xwatch.c -lX11 -lXtst
cc -O2 -Wall -Wextra -o "$out/xshots" bench/xshots.c -lX11
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra -o "$out/floor" bench/floor.c $(pkg-config --cflags --libs webkit2gtk-4.1)
# shellcheck disable=SC2046
cc -O2 -Wall -Wextra -o "$out/poppler-texts" bench/poppler-texts.c $(pkg-config --cflags --libs poppler-glib) -lpthread
uptime >"$out/load-before.txt"

step "native references: mutool draw of page 1, cat from the page cache"
for doc in text-20 scanned-300 big-400; do
  # The window's first view is 800 pixels high, so mutool draws page 1 at that height.
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-json "$out/mutool-$doc.json" \
    "mutool draw -q -h 800 -F pnm -o /dev/null $out/$doc.pdf 1" >/dev/null 2>&1
done
/usr/bin/time -v mutool draw -q -h 800 -F pnm -o /dev/null "$out/big-400.pdf" 1 2>"$out/mutool-big-400-time.txt" || true
hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$out/cat-big-400.json" \
  "cat $out/big-400.pdf" >/dev/null 2>&1

step "the application under Xvfb and headless Chromium"
node bench/desktop.mjs "$runs" >/dev/null

step "the reader beside the engine's floor and evince, mupdf, zathura"
node bench/peers.mjs "$(( runs < 3 ? runs : 3 ))" >/dev/null

step "a 400 MiB document's first opening in a fresh reader"
node bench/first-opening.mjs "$runs" >"$out/first-opening.txt"

step "page turns in headless Chromium"
node bench/turn-latency.mjs 10 >"$out/turn-latency.txt"
node bench/turn-latency.mjs 10 day,night pictures.pdf >"$out/turn-latency-pictures.txt"

step "night paper's render cost in the application"
node bench/night-render.mjs 8 >"$out/night-render.txt"

step "reloading a changed document: the real window's sequence, a frame capture, reload beside opening"
node bench/reload.mjs "$runs" >"$out/reload.md"

step "scanned-spread detection"
node bench/spread-detect.mjs 5 >"$out/spread-detect.txt"

# The byte path's own benchmark reports in its own words (two rounds keep the whole run
# within ten minutes).
shopt -s nullglob
: >"$out/byte-path.txt"
for script in bench/byte-path*.mjs; do
  step "$script"
  node "$script" 2 2>/dev/null >>"$out/byte-path.txt" || echo "$script failed" >>"$out/byte-path.txt"
done

uptime >"$out/load-after.txt"
step "report"
node bench/report.mjs >"$out/results.md"
cat "$out/results.md"
