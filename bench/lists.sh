#!/usr/bin/env bash
# Reading a long list file, side by side in one run: iconv decoding the file
# (GB18030 to UTF-8, the floor: nothing is split or kept), `pixtally-cli show`
# printing it, and `pixtally-cli export --format xlsx` writing it as a
# workbook (its time beyond `show` is the workbook's). Two lists of the same
# rows are read: one whose files are named by the camera ("IMG_000123.JPG"),
# one whose folders and files carry Chinese names, as a shop's order folders
# do. With BENCH_BEFORE set to another pixtally-cli (a build of an earlier
# commit), its show and export are timed in the same run. See
# bench/README.md.
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder (default: build), configured with
#                       PIXTALLY_BUILD_BENCH=ON (the script does so)
#   BENCH_ROWS          rows of each list (default 100000)
#   BENCH_RUNS          timed runs per command (default 10)
#   BENCH_BEFORE        another pixtally-cli to time beside this build's
#   BENCH_NO_BUILD      set to use the build as it is
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PIXTALLY_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
results=$here/results
rows=${BENCH_ROWS:-100000}
runs=${BENCH_RUNS:-10}
before=${BENCH_BEFORE:-}

. "$here/common.sh"

command -v hyperfine >/dev/null || die "hyperfine is missing (scripts/setup installs it)"
command -v iconv >/dev/null || die "iconv is missing"
mkdir -p "$results"

build_targets "$root" "$build" "$results/lists-build.log" pixtally-cli bench_quote_files
cli=$build/pixtally-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PIXTALLY_HOME=$work/home
kinds=(camera chinese)
for kind in "${kinds[@]}"; do
  "$build/bench_quote_files" "$rows" list "$work/$kind.vlf" "$kind" >/dev/null
  say "list with $kind names: $rows rows, $(du -h "$work/$kind.vlf" | cut -f1)"
done

# Every command must give the same bytes as the others of its kind.
commands=()
for kind in "${kinds[@]}"; do
  list=$work/$kind.vlf
  "$cli" show "$list" >"$work/$kind.tsv"
  iconv -f gb18030 -t utf-8 "$list" >/dev/null || die "iconv cannot read the list with $kind names"
  if [ -n "$before" ]; then
    "$before" show "$list" | cmp - "$work/$kind.tsv" ||
      die "show prints other bytes than $before show for the list with $kind names"
  fi
  commands+=(
    -n "iconv, $kind names" "iconv -f gb18030 -t utf-8 $(quote "$list") >/dev/null"
    -n "show, $kind names" "$(quote "$cli") show $(quote "$list") >/dev/null"
  )
  if [ -n "$before" ]; then
    commands+=(-n "show, $kind names, before" "$(quote "$before") show $(quote "$list") >/dev/null")
  fi
done
commands+=(-n "export xlsx" "$(quote "$cli") export $(quote "$work/camera.vlf") --format xlsx --output $(quote "$work/list.xlsx")")
if [ -n "$before" ]; then
  commands+=(
    -n "export xlsx, before"
    "$(quote "$before") export $(quote "$work/camera.vlf") --format xlsx --output $(quote "$work/before.xlsx")"
  )
fi
hyperfine --warmup 1 --runs "$runs" --export-json "$results/lists.json" "${commands[@]}"

python3 - "$results" "${kinds[@]}" <<'PYTHON' | tee "$results/lists-summary.txt"
import json, os, statistics, sys
runs = json.load(open(os.path.join(sys.argv[1], "lists.json")))["results"]
kinds = sys.argv[2:]
median = {r["command"]: statistics.median(r["times"]) for r in runs}
# Processor time (user and system, the mean of the runs) is less swayed
# than wall time by other programs waiting for the same cores.
processor = {r["command"]: r["user"] + r["system"] for r in runs}
print("median of %d runs (processor time, mean):" % len(runs[0]["times"]))
for name, value in median.items():
    print("  %-30s %7.3f s (%.3f s)" % (name, value, processor[name]))
for kind in kinds:
    iconv = "iconv, %s names" % kind
    show = "show, %s names" % kind
    before = "show, %s names, before" % kind
    def ratio(a, b):
        return "%6.2f x (processor time %5.2f x)" % (median[a] / median[b], processor[a] / processor[b])
    print("  %-7s names: show / iconv %s" % (kind, ratio(show, iconv)))
    if before in median:
        print("  %-7s names: show, before / iconv %s" % (kind, ratio(before, iconv)))
        print("  %-7s names: show / show, before %s" % (kind, ratio(show, before)))
for suffix in ("", ", before"):
    if "export xlsx" + suffix in median:
        workbook = median["export xlsx" + suffix] - median["show, camera names" + suffix]
        print("  workbook%s (export xlsx - show, camera names) %6.3f s" % (suffix, workbook))
if "export xlsx, before" in median:
    print("  workbook / before %6.2f x" %
          ((median["export xlsx"] - median["show, camera names"]) /
           (median["export xlsx, before"] - median["show, camera names, before"])))
PYTHON
