#!/bin/sh
# Times the Windows recent-documents cleaner in a Wine prefix of its own: the
# scan and the details view for 2,000 and 20,000 shortcuts, the scan of 2,000
# beside the shell's own reads of the same shortcuts (IShellLinkW and
# IPersistFile, the display and type names of SHGetFileInfoW), and the erase of
# 20,000 shortcuts against the fsync floor (tools/bench/erase_floor.c) and
# against overwriting, flushing and deleting copies of them through Wine.
# Prints the medians of three runs (of twelve renders a size for the details
# views) and one BENCH line per measurement.
#   tools/bench-recent.sh
set -eu
cd "$(dirname "$0")/.."

. tools/bench/preamble.sh
bench_build recent_docs_bench
bench_floor
bench_prefix bench-recent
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

# The two sizes of folder, made and on the disk before any scan, take turns
# in the Recent folder, the first moving on each run; each scan in a process
# of its own.
for links in 2000 20000; do
  empty "$prefix/drive_c/qe-bench/recent-$links"
  fill "$prefix/drive_c/qe-bench/recent-$links" "$links"
done
sync
use() { rm -rf "$recent" && cp -a "$prefix/drive_c/qe-bench/recent-$1" "$recent" && sync; }
# The shell's reads take Wine about 10 ms a link: only at 2,000, three runs
# taking turns with three scans.
use 2000
line=$(bench scan 3 shell)
echo "scan and the shell's reads, 2000 links: $line"
scan_shell_2000=$(echo "$line" | cut -d'|' -f3)
shell_2000=$(echo "$line" | cut -d'|' -f4 | tr -d '\r')
scans_2000="" scans_20000=""
order="2000 20000"
for run in 1 2 3; do
  for links in $order; do
    use "$links"
    line=$(bench scan 1)
    echo "scan, $links links, run $run: $line"
    eval "scans_$links=\"\$scans_$links $(echo "$line" | cut -d'|' -f3)\""
  done
  order="${order#* } ${order%% *}"
done
# The last turn was the 20,000 links': the views below read what it found.
scan_2000=$(bench_median "$scans_2000")
scan_20000=$(bench_median "$scans_20000")

# The details views of the first 2,000 and of all 20,000 links found, each
# size in a process of its own, the two taking turns render by render.
view() { bench view "$1" 3 "$2" "$3" </dev/null; }
bench_pairs view 2000 20000 >"$prefix/view-pairs.txt"
echo "details views:"
cat "$prefix/view-pairs.txt"
views() { sed -n "s/^$1|VIEW|//p" "$prefix/view-pairs.txt" | tr ' ' '\n' | grep . | bench_median; }
view_2000=$(views 2000)
view_20000=$(views 20000)

erases=""
floors=""
plains=""
native="$prefix/drive_c/qe-bench/native"
# Every tree is made and on the disk before any side runs; each run takes the
# sides in another order.
for run in 1 2 3; do
  empty "$recent"
  fill "$recent" 20000
  empty "$prefix/drive_c/qe-bench/copies"
  fill "$prefix/drive_c/qe-bench/copies" 20000
  empty "$native"
  fill "$native" 20000
  sync
  case $run in
    1) line=$(bench erase); seconds=$(find "$native" -type f | "$floor") ;;
    2) seconds=$(find "$native" -type f | "$floor"); line=$(bench erase plain-first) ;;
    *) line=$(bench erase plain-first); seconds=$(find "$native" -type f | "$floor") ;;
  esac
  echo "erase and the same plain calls in Wine, run $run: $line; fsync floor: $seconds s"
  erases="$erases $(echo "$line" | cut -d'|' -f3)"
  plains="$plains $(echo "$line" | cut -d'|' -f4 | tr -d '\r')"
  floors="$floors $seconds"
done
erase=$(bench_median "$erases")
plain=$(bench_median "$plains")
fsync_floor=$(bench_median "$floors")

echo "BENCH|Windows recent documents: scan of 20,000 vs 2,000 links|$scan_20000|$scan_2000|ratio<=11|3"
echo "BENCH|Windows recent documents: scan of 2,000 links vs the shell's reads|$scan_shell_2000|$shell_2000|ratio<=1.5|3"
echo "BENCH|Windows recent documents: details view of 20,000 vs 2,000 links|$view_20000|$view_2000|ratio<=11|12"
echo "BENCH|Windows recent documents: erase of 20,000 links vs fsync floor|$erase|$fsync_floor|ratio<=1.3|3"
echo "BENCH|Windows recent documents: erase of 20,000 links vs plain calls in Wine|$erase|$plain|ratio<=1.3|3"
