#!/usr/bin/env bash
# Measures how fast pixtally-cli measures designers' files through its reader
# processes: a folder of PDFs (bench/make_pdf_corpus.py: 200 files of 1 to 50
# pages, five of them past 100 MB) timed side by side in one run with the
# floor of the file system (open, read 64 KiB, close each file), warm page
# cache. See bench/README.md.
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder holding pixtally-cli and pixtally-reader (default: build)
#   BENCH_RUNS          timed runs per command (default 10)
#   BENCH_NO_BUILD      set to skip building first
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PIXTALLY_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
corpus=$here/document-corpus
results=$here/results
runs=${BENCH_RUNS:-10}

. "$here/common.sh"

command -v hyperfine >/dev/null || die "hyperfine is missing (scripts/setup installs it)"
command -v cc >/dev/null || die "no C compiler (cc) found"
mkdir -p "$results"

if [ -z "${BENCH_NO_BUILD:-}" ]; then
  cmake --build "$build" -t pixtally-cli pixtally-reader >"$results/documents-build.log" 2>&1 ||
    die "building failed (see $results/documents-build.log)"
fi
python3 "$here/make_pdf_corpus.py" --out "$corpus"

list=$results/documents.list
find "$corpus" -type f -name '*.pdf' -print0 | LC_ALL=C sort -z >"$list"
file_count=$(tr -cd '\0' <"$list" | wc -c)
say "corpus: $file_count PDFs, $(du -sh --apparent-size "$corpus" | cut -f1) ($(du -sh "$corpus" | cut -f1) on disk) in $corpus"

floor=$results/floor
cc -O2 -Wall -Wextra -o "$floor" "$here/floor.c"
cli=$build/pixtally-cli
PIXTALLY_HOME=$(mktemp -d)
export PIXTALLY_HOME
trap 'rm -rf "$PIXTALLY_HOME"' EXIT
# The reader beside the tool, whatever the environment named.
unset PIXTALLY_READER

# Every file must be measured before anything is timed: a reader that fails
# would look fast.
pages=$(xargs -0 "$cli" measure <"$list" | grep -c $'\tok\t.*\tpage ' || true)
unmeasured=$(xargs -0 "$cli" measure <"$list" | grep -c $'\tno$' || true)
[ "$unmeasured" -eq 0 ] || die "$unmeasured of the PDFs were not measured"
say "$pages pages measured"

max_args=$(($(getconf ARG_MAX) - 65536))
hyperfine --warmup 1 --runs "$runs" --export-json "$results/documents.json" \
  -n floor "$(quote "$floor") $(quote "$list")" \
  -n "pixtally-cli measure" "xargs -0 -s $max_args $(quote "$cli") measure <$(quote "$list") >/dev/null"

python3 - "$results/documents.json" "$file_count" <<'PY' | tee "$results/documents-summary.txt"
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["results"]
files = int(sys.argv[2])
median = {r["command"]: statistics.median(r["times"]) for r in runs}
print("warm cache, median of %d runs, %d PDFs:" % (len(runs[0]["times"]), files))
for name, value in median.items():
    print("  %-22s %8.3f s %7.2f x floor %8.0f files/s" % (name, value, value / median["floor"], files / value))
PY
