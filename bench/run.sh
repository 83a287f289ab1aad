#!/usr/bin/env bash
# Measures how fast Pixtally reads image headers over the benchmark corpus, side
# by side in one run with the floor of the file system (open, read 64 KiB, close)
# and with Pillow, with a warm and with a cold page cache. See bench/README.md.
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder holding pixtally-cli (default: build)
#   BENCH_RUNS          timed runs per command, warm cache (default 10)
#   BENCH_COLD_RUNS     timed runs per command, cold cache (default 3)
#   BENCH_SCALE         corpus size factor for make_corpus.py (default 1)
#   BENCH_CORPUS        corpus folder (default bench/corpus)
#   BENCH_TREE          time an existing folder instead (for example /usr/share,
#                       a real mixed tree with few images); no corpus is made
#   BENCH_PSD_HEIF      set to add the PSD, PSB, HEIC and AVIF files (formats/) to the corpus
#   BENCH_ONLY          extended regular expression: time only the files whose path matches
#   BENCH_REPEAT        hand every command the file list this many times over (default 1)
#   BENCH_NO_BUILD      set to skip building pixtally first
#   BENCH_NO_COLD       set to skip the cold-cache runs
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PIXTALLY_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
corpus=${BENCH_TREE:-${BENCH_CORPUS:-$here/corpus}}
results=$here/results
warm_runs=${BENCH_RUNS:-10}
cold_runs=${BENCH_COLD_RUNS:-3}
scale=${BENCH_SCALE:-1}

. "$here/common.sh"

command -v hyperfine >/dev/null || die "hyperfine is missing (scripts/setup installs it)"
command -v cc >/dev/null || die "no C compiler (cc) found"

# Debian's Pillow (python3-pil) belongs to the system interpreter, which need not
# be the first python3 on PATH.
python=
for candidate in ${BENCH_PYTHON:-} /usr/bin/python3 python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done
[ -n "$python" ] || die "no python3 with Pillow found (scripts/setup installs python3-pil)"

mkdir -p "$results"

# 1. The corpus (a no-op when it is up to date).
if [ -z "${BENCH_TREE:-}" ]; then
  corpus_options=()
  if [ -n "${BENCH_PSD_HEIF:-}" ]; then corpus_options+=(--psd-heif); fi
  "$python" "$here/make_corpus.py" --out "$corpus" --scale "$scale" "${corpus_options[@]}"
fi

# 2. One file list for every command, in a stable order.
list=$results/files.list
find "$corpus" -type f ! -name .corpus-stamp -print0 | LC_ALL=C sort -z |
  { if [ -n "${BENCH_ONLY:-}" ]; then grep -zE -- "$BENCH_ONLY" || true; else cat; fi; } >"$list"
# Repeating a short list makes each command's work per file, not its start-up,
# the larger part of its time (with a warm cache; a cold one is warm after the
# first pass).
repeat=${BENCH_REPEAT:-1}
if [ "$repeat" -gt 1 ]; then
  for _ in $(seq "$repeat"); do cat "$list"; done >"$list.repeated"
  mv "$list.repeated" "$list"
fi
file_count=$(tr -cd '\0' <"$list" | wc -c)
corpus_size=$(du -sh "$corpus" | cut -f1)
[ "$file_count" -gt 0 ] || die "the corpus in $corpus holds no files"
say "corpus: $file_count files, $corpus_size in $corpus"

# 3. The floor.
floor=$results/floor
cc -O2 -Wall -Wextra -o "$floor" "$here/floor.c"

names=()
commands=()
add() {
  names+=("$1")
  commands+=("$2")
}
add "floor" "$(quote "$floor") $(quote "$list")"

# 4. Pixtally. Its settings come from a fresh, empty data folder, so the
# operator's own Config.dat plays no part.
if [ -z "${BENCH_NO_BUILD:-}" ]; then
  PIXTALLY_BUILD_DIR=$build "$root/scripts/build" >"$results/build.log" 2>&1 ||
    say "building failed (see $results/build.log); using what $build holds"
fi
PIXTALLY_HOME=$(mktemp -d)
export PIXTALLY_HOME
trap 'rm -rf "$PIXTALLY_HOME"' EXIT
cli=$build/pixtally-cli
first=$(head -z -n 1 "$list" | tr -d '\0')
if [ ! -x "$cli" ]; then
  say "skipping pixtally-cli: $cli does not exist"
else
  if "$cli" measure "$first" >/dev/null 2>&1; then
    # xargs caps a command line at 128 KiB unless told otherwise; -s lets the
    # whole list go to one process, as far as the system's limit allows.
    max_args=$(( $(getconf ARG_MAX) - 65536 ))
    add "pixtally-cli measure" "xargs -0 -s $max_args $(quote "$cli") measure <$(quote "$list") >/dev/null"
  else
    say "skipping pixtally-cli measure: this build cannot run it"
  fi
  if [ -n "${BENCH_ONLY:-}" ]; then
    say "skipping pixtally-cli scan: it walks the whole corpus, not the files BENCH_ONLY picks"
  elif "$cli" scan --help >/dev/null 2>&1; then
    add "pixtally-cli scan -r" "$(quote "$cli") scan -r $(quote "$corpus") >/dev/null"
  else
    say "skipping pixtally-cli scan: this build has no scan command"
  fi
fi

add "pillow" "$(quote "$python") $(quote "$here/pillow_headers.py") $(quote "$list")"

# 5. Every command must succeed once before it is timed: a command that fails
# early would look fast.
args=()
for i in "${!names[@]}"; do
  if sh -c "${commands[$i]}" >/dev/null 2>"$results/preflight.err"; then
    args+=(-n "${names[$i]}" "${commands[$i]}")
  else
    say "skipping ${names[$i]}: it failed ($(head -c 300 "$results/preflight.err"))"
  fi
done

rm -f "$results/warm.json" "$results/cold.json"
say "warm cache: $warm_runs runs each"
hyperfine --warmup 1 --runs "$warm_runs" --export-json "$results/warm.json" "${args[@]}"

if [ -n "${BENCH_NO_COLD:-}" ]; then
  say "cold cache skipped (BENCH_NO_COLD is set)"
elif (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
  say "cold cache: $cold_runs runs each, page cache dropped before every run"
  hyperfine --runs "$cold_runs" --prepare 'sync; echo 3 > /proc/sys/vm/drop_caches' \
    --export-json "$results/cold.json" "${args[@]}"
else
  say "cold cache skipped: the page cache cannot be dropped here (needs root and a writable /proc/sys/vm/drop_caches)"
fi

# 6. Medians and ratios.
"$python" - "$results" "$file_count" "$corpus_size" <<'EOF' | tee "$results/summary.txt"
import json, os, statistics, sys

results, file_count, corpus_size = sys.argv[1], int(sys.argv[2]), sys.argv[3]
print("corpus: %d files, %s" % (file_count, corpus_size))
for label in ("warm", "cold"):
    path = os.path.join(results, label + ".json")
    if not os.path.exists(path):
        continue
    runs = json.load(open(path))["results"]
    median = {r["command"]: statistics.median(r["times"]) for r in runs}
    count = len(runs[0]["times"])
    print("\n%s cache, median of %d runs:" % (label, count))
    base = median.get("floor")
    for name, value in median.items():
        ratio = " %6.2f x floor" % (value / base) if base else ""
        print("  %-22s %9.3f s%s   %7.0f files/s" % (name, value, ratio, file_count / value))
    pillow = median.get("pillow")
    for name in ("pixtally-cli measure", "pixtally-cli scan -r"):
        if pillow and name in median:
            print("  pillow / %-20s %6.2f x" % (name, pillow / median[name]))
EOF
