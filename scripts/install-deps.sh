#!/usr/bin/env bash
# Installs the Debian packages Trevalo needs to build, run and test; only what is missing.
set -euo pipefail

build=(cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 libgl-dev
  libsqlite3-dev libboost-dev libsodium-dev libxlsxwriter-dev libzip-dev
  libqpdf-dev libgsf-1-dev libfontconfig-dev libssl-dev libsndfile1-dev libasound2-dev libpugixml-dev zlib1g-dev)
# Reports name Arial, Times New Roman and Courier New; these are drawn in their place with the same widths.
run=(fonts-liberation2)
tests=(libgtest-dev libgmock-dev xvfb xauth poppler-utils qpdf zip unzip
  libreoffice-calc-nogui libreoffice-writer-nogui python3-msoffcrypto-tool fonts-dejavu-core openbox clang clang-format libxtst-dev x11-utils)

want=()
for p in "${build[@]}" "${run[@]}" "${tests[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || want+=("$p")
done
if [ ${#want[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${want[@]}"
fi
