#!/bin/sh
# Times the scan and the erase ("Owerwrite" on) of the system and custom
# cleaners on the sample machine scaled up tenfold (tests/e2e/sample.mjs),
# seeded in a Wine prefix of its own, each against the platform's own calls on
# the same data in the same run:
#   scan   the cleaner's scan against plain reads of the same data (shell
#          link loads, registry walks and Word's automation, FindFirstFileExW
#          walks, SHQueryRecycleBinW), both timed inside one process, each
#          run the mean of a batch of ten
#   erase  the cleaner's erase, timed inside, against the plain walk of what it
#          removes, the fsync floor on those files (tools/bench/erase_floor.c)
#          and the platform's own calls for what is no file (registry values,
#          Word's list, SHEmptyRecycleBinW, the removal of the folders the
#          custom erase empties); and against that same work done
#          with plain calls through Wine (CreateFileW, WriteFile,
#          FlushFileBuffers, DeleteFileW), which shows what of the gap is
#          Wine's. The history erase deletes without overwriting: its one
#          anchor is the plain walk and DeleteFileW
# The area is seeded anew before the erase and before each anchor. A scan's
# sample is the mean of a batch of ten scans, each side's batch in turn; an
# erase's sample is one erase of a fresh seed per side, the sides taken in the
# reverse order every other run; each figure is the median of RUNS samples.
#   tools/bench-sample-system.sh [RUNS]   at least 3; 7 by default
set -eu
cd "$(dirname "$0")/.."
runs="${1:-7}"
[ "$runs" -ge 3 ] || runs=3

. tools/bench/preamble.sh
bench_build sample_system_bench e2e_probe
bench_floor
bench_prefix bench-sample-system
trap 'exit 1' INT TERM
export QE_WINE_RUN="$PWD/tools/wine-run.sh" QE_WINEPREFIX="$prefix"
export QE_PROBE="$PWD/build/win/e2e-app/e2e_probe.exe"
program="$prefix/drive_c/qe-sample-bench-program"
pld='C:\qe-sample-bench-program\CustomPlugins\sample.pld'
list="$prefix/drive_c/qe-sample-bench-floor.txt"
windows_list='C:\qe-sample-bench-floor.txt'
# Each timing starts with nothing of the seed left to write back.
seed() {
  node tools/bench/sample_seed.mjs bench 10 "$program" "$@" >/dev/null
  sync
}
# The cleaner reads its fragments from "html" in the current folder.
bench() { (cd build/win/tools/bench && "$QE_WINE_RUN" "$prefix" ./sample_system_bench.exe "$@"); }
fail() { echo "$*" >&2; exit 1; }
field() { echo "$1" | tr -d '\r' | cut -d'|' -f"$2"; }
# The Windows paths of the list as the floor opens them.
unix_paths() {
  tr -d '\r' <"$list" | sed -e "s|^[Cc]:\\\\|$prefix/drive_c/|" -e 's|^[Zz]:\\|/|' | tr '\\' '/'
}

seed
bench scan "$runs" "$pld"

# One sample of each side: ours, the walk with the fsync floor and the calls
# after it, and the same plain calls through Wine, each on a fresh seed.
ours_run() {
  seed "$area"
  line=$(bench erase "$cleaner" "$pld") || fail "$cleaner erase, run $run, failed: $line"
  erase=$(field "$line" 2)
  echo "$cleaner erase, run $run: $erase s (result $(field "$line" 3))"
  erases="$erases $erase"
}
floor_run() {
  seed "$area"
  walk_line=$(bench anchor "$cleaner" "$pld" "$windows_list") || fail "$cleaner anchor failed"
  files=$(unix_paths | wc -l)
  floor_seconds=0
  [ "$files" -eq 0 ] || floor_seconds=$(unix_paths | "$floor" "$(field "$walk_line" 3)")
  after=$(field "$(bench after "$cleaner" "$pld")" 2)
  anchor=$(awk -v a="$(field "$walk_line" 2)" -v b="$floor_seconds" -v c="$after" \
    'BEGIN { printf "%.6f", a + b + c }')
  echo "$cleaner erase, run $run: walk $(field "$walk_line" 2) + fsync floor $floor_seconds" \
    "($files files) + platform $after = $anchor s"
  floors="$floors $anchor"
}
plain_run() {
  # The history erase deletes without overwriting: its walk deletes too.
  [ "$cleaner" != MessageHistory ] || return 0
  seed "$area"
  plain_line=$(bench anchor "$cleaner" "$pld" "$windows_list" wine) ||
    fail "$cleaner plain anchor failed"
  plain=$(field "$plain_line" 2)
  echo "$cleaner erase, run $run: the same plain calls through Wine: $plain s"
  plains="$plains $plain"
}

for cleaner in WinRecUsed MSOfficeRecUsed MessageHistory RecycleBin custom; do
  area=$cleaner
  [ "$cleaner" != custom ] || area=CuPl_sample.pld
  erases="" floors="" plains=""
  for run in $(seq "$runs"); do
    # Every other run takes the sides in the reverse order.
    if [ $((run % 2)) -eq 1 ]; then
      ours_run; floor_run; plain_run
    else
      plain_run; floor_run; ours_run
    fi
  done
  if [ "$cleaner" = MessageHistory ]; then
    # Its erase deletes without overwriting: the walk and DeleteFileW are all.
    echo "BENCH|sample x10 $cleaner erase vs walk + DeleteFileW|$(bench_median "$erases")|$(bench_median "$floors")|ratio<=1.3|$runs"
    continue
  fi
  echo "BENCH|sample x10 $cleaner erase vs fsync floor|$(bench_median "$erases")|$(bench_median "$floors")|ratio<=1.3|$runs"
  echo "BENCH|sample x10 $cleaner erase vs plain calls in Wine|$(bench_median "$erases")|$(bench_median "$plains")|ratio<=1.3|$runs"
done
