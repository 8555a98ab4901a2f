#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite:
# host units (ctest), interface units (node), browser tests (Playwright + chromium),
# app tests (the real executable under Xvfb). Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
leafmere_install_packages "${LEAFMERE_APT_BUILD[@]}" "${LEAFMERE_APT_RUN[@]}" "${LEAFMERE_APT_TEST[@]}" || { echo "install failed"; exit 1; }
leafmere_npm || { echo "npm ci failed"; exit 1; }
export LEAFMERE_WERROR=${LEAFMERE_WERROR:-$([ "${CI:-}" = true ] && echo ON || echo OFF)}
leafmere_build build || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
node tests/fixtures/make-fixtures.mjs || { echo "fixtures failed"; echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
tally() { passed=$((passed + $1)); failed=$((failed + $2)); }

suite() { printf '\n=== %s ===\n' "$1"; }

suite "host units (ctest)"
ctest_out=$(cd build && ctest --output-on-failure -j2 2>&1)
echo "$ctest_out" | tail -n 40
if line=$(echo "$ctest_out" | grep -E 'tests passed, [0-9]+ tests failed out of'); then
  total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
  nfail=$(echo "$line" | sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/')
  tally $((total - nfail)) "$nfail"
else
  tally 0 1
fi

# Prints a node suite's output and counts its results; $2 is its output, $3 its exit status.
report_node_suite() {
  local name=$1 out=$2 rc=$3
  suite "$name"
  echo "$out" | grep -v -E '^\s*$' | tail -n 200
  local p f
  p=$(echo "$out" | grep -E '^ℹ pass [0-9]+' | tail -1 | awk '{print $3}')
  f=$(echo "$out" | grep -E '^ℹ fail [0-9]+' | tail -1 | awk '{print $3}')
  p=${p:-0}; f=${f:-0}
  [ "$rc" -ne 0 ] && [ "$f" -eq 0 ] && f=1
  tally "$p" "$f"
}

run_node_suite() {
  local name=$1; shift
  local out rc
  out=$(node --test --test-reporter=spec "$@" 2>&1)
  rc=$?
  report_node_suite "$name" "$out" "$rc"
}

shopt -s nullglob
ui_tests=(tests/ui/*.test.mjs)
browser_tests=(tests/browser/*.test.mjs)
# Real drags between two X clients time their steps on the X server; they run on their own,
# after the rest, where another suite's load cannot stretch them.
drag_tests=(tests/app/drop.test.mjs tests/app/recents-drop.test.mjs)
app_tests=()
for file in tests/app/*.test.mjs; do
  [[ " ${drag_tests[*]} " == *" $file "* ]] || app_tests+=("$file")
done
[ ${#ui_tests[@]} -gt 0 ] && run_node_suite "interface units (node)" "${ui_tests[@]}"
# The browser and app suites wait far more than they compute (animations, timers, a desktop
# starting), and share nothing (chromium on a local server; the executable on its own X
# displays), so they run side by side. Within each, one file at a time.
app_out=$(mktemp)
app_pid=
if [ ${#app_tests[@]} -gt 0 ]; then
  ( node --test --test-reporter=spec --test-concurrency=1 "${app_tests[@]}" >"$app_out" 2>&1; echo $? >"$app_out.rc" ) &
  app_pid=$!
fi
[ ${#browser_tests[@]} -gt 0 ] && run_node_suite "browser (Playwright + chromium)" --test-concurrency=1 "${browser_tests[@]}"
if [ -n "$app_pid" ]; then
  wait "$app_pid"
  report_node_suite "app (real executable under Xvfb)" "$(cat "$app_out")" "$(cat "$app_out.rc" 2>/dev/null || echo 1)"
fi
rm -f "$app_out" "$app_out.rc"
run_node_suite "app: drag and drop (real executable under Xvfb, alone)" --test-concurrency=1 "${drag_tests[@]}"

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
