#!/bin/sh
# Times the Windows recent-documents cleaner in a Wine prefix of its own: the
# scan and the details view for 2,000 and 20,000 shortcuts, and the erase of
# 20,000 shortcuts against overwriting, flushing and deleting copies of them.
# Prints the medians of three runs and one BENCH line per measurement.
#   tools/bench-recent.sh
set -eu
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake >/dev/null
cmake --build build/win --target recent_docs_bench >/dev/null

prefix="$PWD/build/bench-recent-prefix"
tools/wine-run.sh --create "$prefix"
trap 'tools/wine-run.sh --stop "$prefix"; rm -rf "$prefix"' EXIT
trap 'exit 1' INT TERM
bench() { tools/wine-run.sh "$prefix" build/win/tools/bench/recent_docs_bench.exe "$@"; }

bench model
model="$prefix/drive_c/qe-bench/model.lnk"
recent=$(find "$prefix/drive_c/users" -type d -path '*/Microsoft/Windows/Recent' | head -n 1)
[ -f "$model" ] && [ -n "$recent" ] || { echo "no model shortcut or Recent folder" >&2; exit 1; }

# Copies of the model, made on the Linux side: FOLDER COUNT.
fill() {
  python3 -c 'import shutil, sys
for i in range(int(sys.argv[3])): shutil.copyfile(sys.argv[1], "%s/link%05d.lnk" % (sys.argv[2], i))' \
    "$model" "$1" "$2"
}
empty() { rm -rf "$1"; mkdir -p "$1"; }
median() { sort -n | sed -n 2p; }

for links in 2000 20000; do
  empty "$recent"
  fill "$recent" "$links"
  line=$(bench scan)
  echo "scan and details view, $links links: $line"
  eval "scan_$links=$(echo "$line" | cut -d'|' -f3) view_$links=$(echo "$line" | cut -d'|' -f4)"
done

erases=""
floors=""
for run in 1 2 3; do
  empty "$recent"
  fill "$recent" 20000
  empty "$prefix/drive_c/qe-bench/copies"
  fill "$prefix/drive_c/qe-bench/copies" 20000
  line=$(bench erase)
  echo "erase and floor, run $run: $line"
  erases="$erases $(echo "$line" | cut -d'|' -f3)"
  floors="$floors $(echo "$line" | cut -d'|' -f4)"
done
erase=$(printf '%s\n' $erases | median)
floor=$(printf '%s\n' $floors | median)

echo "BENCH|Windows recent documents: scan of 20,000 vs 2,000 links|$scan_20000|$scan_2000|ratio<=11|3"
echo "BENCH|Windows recent documents: details view of 20,000 vs 2,000 links|$view_20000|$view_2000|ratio<=11|3"
echo "BENCH|Windows recent documents: erase of 20,000 links vs fsync floor|$erase|$floor|ratio<=1.3|3"
