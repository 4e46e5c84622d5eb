#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Idempotent: apt-get update runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config git clang-format
  # the fuzz targets of the readers (libFuzzer, ASan, UBSan)
  clang-14 libclang-rt-14-dev
  # Qt 6.4: widgets, printing, network, SQLite, serial port
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
  # Qt's own Russian texts (standard dialogs and buttons, system error texts)
  qt6-translations-l10n
  # libraries
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev openssl
  libzint-dev libzxing-dev libpoppler-qt6-dev libpoppler-cpp-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
  # the reader of the operator's status answers, megabytes in a check of many codes
  libsimdjson-dev
  # GOST R 34.10-2012 keys and GOST R 34.11-2012 digests for signing
  libengine-gost-openssl
  # external programs the system runs, and the tests' independent checkers
  ghostscript poppler-utils socat python3 python3-openpyxl python3-lxml libxml2-utils
  # headless display for `make run` without a desktop and for screenshots
  xvfb xauth
  # window managers (one with a panel, one that drops a maximised window's borders), and
  # their readiness read off the root window, for the window tests that need frames as a
  # desktop draws them
  icewm openbox x11-utils
  # trying the program by hand on such a display: clicks and keys, and screenshots
  xdotool x11-apps
  # keyboard input to the focused window of an X11 session (phone scanner keyboard mode)
  libxtst-dev
  # metric-compatible stand-ins of the Windows fonts the labels name
  fonts-liberation fonts-crosextra-carlito fonts-dejavu-core
  # the benchmarks' floors: zint's command line on the same codes, curl sending the
  # same bodies
  zint curl
  # the country list's source (scripts/make-oksm.py regenerates resources/vocabularies/oksm.json)
  iso-codes
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else
    echo "install-deps: run as root to install: ${missing[*]}" >&2; exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
