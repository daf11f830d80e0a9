#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Tarnwick need, only those missing.
set -euo pipefail

packages=(
  # build
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libzip-dev libpugixml-dev libgsf-1-dev
  # running
  fonts-roboto fonts-liberation libqt6printsupport6 xvfb xauth
  # tests: loopback HTTP server and independent readers of the files we write
  python3 python3-dbfread python3-xlrd python3-openpyxl
  # tests: printed barcodes are rendered and scanned back by an independent decoder
  libzxing-dev poppler-utils
  # tests: a second spreadsheet program reads the workbooks we save
  libreoffice-calc-nogui
  # regenerating the sample workbook and the .xls test lists
  python3-xlwt
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
