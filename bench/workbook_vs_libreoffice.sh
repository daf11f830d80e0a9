#!/bin/bash
# Times the workbook list job (open, read every cell, write two cells a row, save) against LibreOffice's own headless
# conversion of the same .xlsx to CSV, in one run, and prints both with their ratio and peak memory.
# Usage: bench/workbook_vs_libreoffice.sh BUILD_DIR [ROWS_FILE.xlsx]
# Without a file, the benchmark's generated list of 100,000 rows (or TARNWICK_BENCH_ROWS, such as 400000) is saved
# once by LibreOffice and that copy is used.
set -euo pipefail
build=${1:?build directory}
bench="$build/bench/XlsxWorkbookBench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" # a profile of its own, so a running LibreOffice is not disturbed
mkdir -p "$HOME"

if [ $# -ge 2 ]; then
    list="$work/list.xlsx"
    cp "$2" "$list"
else
    # Generate the list (a run over it, shown for comparison), then let LibreOffice write it, as a user's
    # LibreOffice-made list.
    "$bench" 2>/dev/null | grep BM_ || true
    mkdir -p "$work/lo"
    soffice --headless --calc --convert-to xlsx:"Calc MS Excel 2007 XML" --outdir "$work/lo" \
        "${TMPDIR:-/tmp}/tarnwick-bench-list-${TARNWICK_BENCH_ROWS:-100000}.xlsx" >/dev/null 2>&1
    list="$work/list.xlsx"
    mv "$work/lo/tarnwick-bench-list-${TARNWICK_BENCH_ROWS:-100000}.xlsx" "$list"
fi

# Warm LibreOffice's profile and caches once, then time its conversion.
soffice --headless --convert-to csv --outdir "$work/csv" "$list" >/dev/null 2>&1
rm -rf "$work/csv"
/usr/bin/time -f "%e %M" -o "$work/lo.time" soffice --headless --convert-to csv --outdir "$work/csv" "$list" \
    >/dev/null 2>&1
read -r lo_seconds lo_kib <"$work/lo.time"

TARNWICK_BENCH_XLSX="$list" "$bench" --benchmark_format=json >"$work/bench.json" 2>/dev/null

python3 - "$work/bench.json" "$lo_seconds" "$lo_kib" "$list" <<'PY'
import json, sys, zipfile
bench = json.load(open(sys.argv[1]))["benchmarks"][0]
ours = bench["open_s"] + bench["read_s"] + bench["write_s"] + bench["save_s"]
lo_seconds, lo_mib = float(sys.argv[2]), float(sys.argv[3]) / 1024
with zipfile.ZipFile(sys.argv[4]) as z:
    unpacked = sum(i.file_size for i in z.infolist() if "worksheets/" in i.filename or "sharedStrings" in i.filename)
print(f"list: {sys.argv[4]} (sheet and shared-string parts {unpacked / 2**20:.0f} MiB unpacked)")
print(f"Tarnwick open {bench['open_s']:.2f} s, read {bench['read_s']:.2f} s, write {bench['write_s']:.2f} s, "
      f"save {bench['save_s']:.2f} s: {ours:.2f} s, peak {bench['peak_rss_MiB']:.0f} MiB")
print(f"LibreOffice to CSV: {lo_seconds:.2f} s, peak {lo_mib:.0f} MiB")
print(f"time ratio {ours / lo_seconds:.2f} (goal at most 0.5)")
print(f"peak memory minus unpacked parts: {bench['peak_rss_MiB'] - unpacked / 2**20:.0f} MiB")
PY
