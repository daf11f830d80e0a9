#!/usr/bin/env bash
# Installs the Debian packages Tarnwick needs, only those missing.
#   scripts/install-deps.sh run   what building and running the application needs
#   scripts/install-deps.sh       that, and what building and running the tests and benchmarks needs
set -euo pipefail

what="${1:-all}"
case "$what" in
  run | all) ;;
  *)
    echo "usage: $0 [run|all]" >&2
    exit 2
    ;;
esac

run_packages=(
  # build
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools
  libcurl4-openssl-dev libzip-dev libpugixml-dev libgsf-1-dev
  # running
  fonts-roboto fonts-liberation libqt6printsupport6 xvfb xauth
  # help pages open in the system's web browser
  xdg-utils
)

test_packages=(
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # tests: loopback HTTP server and independent readers of the files we write
  python3 python3-dbfread python3-xlrd python3-openpyxl
  # tests: printed barcodes are rendered and scanned back by an independent decoder
  libzxing-dev poppler-utils
  # tests: a second spreadsheet program reads the workbooks we save
  libreoffice-calc-nogui
  # regenerating the sample workbook and the .xls test lists
  python3-xlwt
)

packages=("${run_packages[@]}")
[ "$what" = all ] && packages+=("${test_packages[@]}")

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
