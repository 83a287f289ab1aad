#!/usr/bin/env bash
# Reading a long list file, side by side in one run: iconv decoding the file
# (GB18030 to UTF-8, the floor: nothing is split or kept), `pixtally-cli show`
# printing it, and `pixtally-cli export --format xlsx` writing it as a
# workbook (its time beyond `show` is the workbook's). With BENCH_BEFORE set
# to another pixtally-cli (a build of an earlier commit), its show and export
# are timed in the same run. See bench/README.md.
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder (default: build), configured with
#                       PIXTALLY_BUILD_BENCH=ON (the script does so)
#   BENCH_ROWS          rows of the list (default 100000)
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
list=$work/list.vlf
"$build/bench_quote_files" "$rows" list "$list" >/dev/null
say "list: $rows rows, $(du -h "$list" | cut -f1)"

# Every command must give the same bytes as the others of its kind.
"$cli" show "$list" >"$work/show.tsv"
iconv -f gb18030 -t utf-8 "$list" >/dev/null || die "iconv cannot read the list"
if [ -n "$before" ]; then
  "$before" show "$list" | cmp - "$work/show.tsv" || die "show prints other bytes than $before show"
fi

commands=(
  -n "iconv" "iconv -f gb18030 -t utf-8 $(quote "$list") >/dev/null"
  -n "show" "$(quote "$cli") show $(quote "$list") >/dev/null"
  -n "export xlsx" "$(quote "$cli") export $(quote "$list") --format xlsx --output $(quote "$work/list.xlsx")"
)
if [ -n "$before" ]; then
  commands+=(
    -n "show, before" "$(quote "$before") show $(quote "$list") >/dev/null"
    -n "export xlsx, before"
    "$(quote "$before") export $(quote "$list") --format xlsx --output $(quote "$work/before.xlsx")"
  )
fi
hyperfine --warmup 1 --runs "$runs" --export-json "$results/lists.json" "${commands[@]}"

python3 - "$results" <<'PYTHON' | tee "$results/lists-summary.txt"
import json, os, statistics, sys
runs = json.load(open(os.path.join(sys.argv[1], "lists.json")))["results"]
median = {r["command"]: statistics.median(r["times"]) for r in runs}
print("median of %d runs:" % len(runs[0]["times"]))
for name, value in median.items():
    print("  %-22s %7.3f s" % (name, value))
iconv = median["iconv"]
for suffix in ("", ", before"):
    if "show" + suffix not in median:
        continue
    show = median["show" + suffix]
    workbook = median["export xlsx" + suffix] - show
    print("  show%-9s / iconv  %6.2f x;  workbook (export xlsx - show) %6.3f s" % (suffix, show / iconv, workbook))
if "show, before" in median:
    print("  show / show, before   %6.2f x" % (median["show"] / median["show, before"]))
    print("  workbook / before     %6.2f x" % ((median["export xlsx"] - median["show"]) /
                                               (median["export xlsx, before"] - median["show, before"])))
PYTHON
