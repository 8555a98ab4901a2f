#!/usr/bin/env bash
# Installs what is missing, builds, and starts the reader: ./run.sh [FILE.pdf]
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
leafmere_install_packages "${LEAFMERE_APT_BUILD[@]}" "${LEAFMERE_APT_RUN[@]}"
leafmere_npm
leafmere_build build
cd - >/dev/null
exec "$(dirname "$0")/build/leafmere" "$@"
