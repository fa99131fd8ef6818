#!/bin/sh
# Runs every benchmark script (tools/bench-*.sh) one after another and prints
# one table of their measurements, from the lines they print in the form
#   BENCH|<measurement>|<project>|<anchor>|<goal>|<runs>
# where <goal> is ratio<=N (project/anchor), diff<=N (project-anchor) or
# value<=N (project alone, anchor "-"). Each script's own output goes to
# build/bench-logs/<name>.log.
#   tools/bench.sh                   every script
#   tools/bench.sh --only NAME ...   only tools/bench-NAME.sh (repeatable)
set -eu
cd "$(dirname "$0")/.."

names=""
while [ $# -gt 0 ]; do
  case "$1" in
    --only) names="$names ${2:?--only needs a name}"; shift 2 ;;
    *) echo "usage: tools/bench.sh [--only NAME]..." >&2; exit 2 ;;
  esac
done
if [ -z "$names" ]; then
  for script in tools/bench-*.sh; do
    name="${script#tools/bench-}"
    names="$names ${name%.sh}"
  done
fi

tools/install-deps.sh
tools/build.sh win
export QE_BENCH_BUILT=1

logs="$PWD/build/bench-logs"
mkdir -p "$logs"
lines="$logs/lines.txt"
: >"$lines"
for name in $names; do
  script="tools/bench-$name.sh"
  [ -x "$script" ] || { echo "no benchmark $script" >&2; exit 2; }
  echo "== $name" >&2
  status=0
  "$script" >"$logs/$name.log" 2>&1 </dev/null || status=$?
  grep '^BENCH|' "$logs/$name.log" >>"$lines" || true
  [ "$status" -eq 0 ] || echo "BENCH|$name: script failed ($status), see $logs/$name.log|-|-|-|0" >>"$lines"
done

awk -F'|' '
function num(text) { return text ~ /^-?[0-9.]+$/ }
BEGIN {
  printf "%-52s %10s %10s %8s %14s %5s %5s\n", "measurement", "project", "anchor", "ratio", "goal", "pass", "runs"
}
{
  measurement = $2; project = $3; anchor = $4; goal = $5; runs = $6
  ratio = "-"
  if (num(project) && num(anchor) && anchor + 0 != 0) ratio = sprintf("%.2f", project / anchor)
  split(goal, parts, "<=")
  kind = parts[1]; limit = parts[2]
  verdict = "fail"
  if (kind == "ratio" && ratio != "-") verdict = (project / anchor <= limit) ? "pass" : "fail"
  else if (kind == "diff" && num(project) && num(anchor)) verdict = (project - anchor <= limit) ? "pass" : "fail"
  else if (kind == "value" && num(project)) verdict = (project <= limit) ? "pass" : "fail"
  printf "%-52s %10s %10s %8s %14s %5s %5s\n", measurement, project, anchor, ratio, goal, verdict, runs
}' "$lines"
