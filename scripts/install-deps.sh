#!/usr/bin/env bash
# Installs the Debian packages Trevalo needs to build, run and test; only what is missing.
# Every tool a build, test, fuzz run, sanitizer build, X run or screenshot calls is named here:
# a fresh Debian 12 root (scripts/fresh-check.sh) has only the Essential packages and apt.
set -euo pipefail

build=(cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
  libsqlite3-dev libboost-dev libsodium-dev libxlsxwriter-dev libzip-dev
  libqpdf-dev libgsf-1-dev libfontconfig-dev libssl-dev libsndfile1-dev libasound2-dev libpugixml-dev zlib1g-dev)
# Reports name Arial, Times New Roman and Courier New; these are drawn in their place with the same widths.
run=(fonts-liberation2)
# Output checks: nm (binutils) lists the shared library's exports; pdfinfo/pdftotext (poppler-utils),
# qpdf, zip/unzip, LibreOffice and msoffcrypto-tool read what the program writes; python3 runs the
# checks' own scripts; the sqlite3 shell writes a foreign data file.
tests=(libgtest-dev libgmock-dev binutils python3 poppler-utils qpdf zip unzip sqlite3
  libreoffice-calc-nogui libreoffice-writer-nogui python3-msoffcrypto-tool fonts-dejavu-core clang-format)
# X runs and screenshots: Xvfb (xvfb-run needs xauth), a window manager, and Xlib for scripts/xshot.py;
# the driver's X input: XTest (libxtst-dev) and xprop (x11-utils) to see the window manager ready.
x=(xvfb xauth openbox libx11-6 libxtst-dev x11-utils)
# Fuzzing: clang with libFuzzer and its address and undefined-behaviour runtimes (libclang-rt-dev,
# which clang does not pull in); gcc's sanitizer builds: its ASan, LSan, UBSan and TSan runtimes.
sanitizers=(clang libclang-rt-dev libasan8 liblsan0 libubsan1 libtsan2)

want=()
for p in "${build[@]}" "${run[@]}" "${tests[@]}" "${x[@]}" "${sanitizers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || want+=("$p")
done
if [ ${#want[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${want[@]}"
fi
