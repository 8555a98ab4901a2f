# Shared by run.sh and test.sh: installs what a fresh Debian 12 machine lacks, then builds.
# Idempotent and quick when nothing is missing.

LEAFMERE_APT_BUILD=(build-essential cmake pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  nlohmann-json3-dev libpoppler-glib-dev nodejs npm dbus dbus-x11 librsvg2-bin)
# dpkg-dev computes the Debian package's dependencies (dpkg-shlibdeps); lintian checks the package.
LEAFMERE_APT_TEST=(libgtest-dev googletest xvfb xauth openbox xdotool wmctrl x11-utils imagemagick
  chromium qpdf xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils appstream desktop-file-utils
  xdg-utils libglib2.0-bin file dpkg-dev lintian xclip poppler-utils)
# ./run.sh: fonts for the interface's scripts that a plain Debian lacks (Devanagari for Hindi,
# Bengali, Nastaliq for Urdu, Han for Chinese); without them those languages show as empty boxes.
# WenQuanYi Micro Hei is the small Han sans face (1.6 MB, where Noto CJK is 56 MB).
LEAFMERE_APT_RUN=(fonts-noto-core fonts-wqy-microhei)
# bench/run.sh: the native reference renderer, the command timer and peak-memory reports.
LEAFMERE_APT_BENCH=(mupdf-tools hyperfine time evince mupdf zathura zathura-pdf-poppler)

leafmere_missing_packages() {
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || printf '%s\n' "$pkg"
  done
}

leafmere_install_packages() {
  local missing
  missing=$(leafmere_missing_packages "$@")
  # A machine that already has node and npm from elsewhere does not need Debian's.
  if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=$(printf '%s\n' $missing | grep -v -x -e nodejs -e npm || true)
  fi
  [ -z "$missing" ] && return 0
  echo "Installing: $(echo $missing)"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing || return 1
}

leafmere_npm() {
  # npm ci only when the lock changed since the last install.
  local stamp=node_modules/.leafmere-lock
  if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
    npm ci --no-audit --no-fund --loglevel=error || return 1
    cp package-lock.json "$stamp"
  fi
}

leafmere_build() {
  local dir=${1:-build}
  local log="$dir/build.log"
  mkdir -p "$dir"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEAFMERE_WERROR="${LEAFMERE_WERROR:-OFF}" >"$log" 2>&1 \
      || { cat "$log"; return 1; }
  fi
  cmake --build "$dir" -j"$(nproc)" >"$log" 2>&1 || { cat "$log"; return 1; }
}
