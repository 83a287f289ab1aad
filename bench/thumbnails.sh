#!/usr/bin/env bash
# The thumbnail cells against the usual tools, side by side in one run: the
# time to make 200x180 thumbnails of camera JPEGs with pixtally-cli thumbnails
# (the page's own cells, the desktop's thumbnail cache empty before each run
# and filled by it), vipsthumbnail (libvips, shrink-on-load) and Pillow
# (draft + thumbnail), each writing PNGs; then pixtally-cli again with the
# cache the first run filled. Then 100x90 cells, the page's default, which
# the 160-pixel thumbnail each photo carries in its Exif block covers,
# against vipsthumbnail at that size. Last, the thumbnail page itself on a thousand
# camera JPEGs: time to the last cell, the longest the window went without
# handling an event, and peak memory. See bench/README.md.
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder (default: build); configured with
#                       PIXTALLY_BUILD_BENCH=ON for the page benchmark
#   BENCH_RUNS          timed runs per command (default 5)
#   BENCH_PHOTOS        distinct camera JPEGs (default 40)
#   BENCH_MANY          files of the page run (default 1000)
#   BENCH_NO_BUILD      set to use the build as it is
#   BENCH_NAMES         names of the listing run (default 10000)
#   BENCH_NO_PAGE       set to skip the page runs
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PIXTALLY_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
corpus=$here/thumbnail-corpus
results=$here/results
runs=${BENCH_RUNS:-5}

. "$here/common.sh"

command -v hyperfine >/dev/null || die "hyperfine is missing (scripts/setup installs it)"
command -v vipsthumbnail >/dev/null || die "vipsthumbnail is missing (scripts/setup installs libvips-tools)"
python=/usr/bin/python3
"$python" -c 'import PIL' 2>/dev/null || die "no Pillow for $python (scripts/setup installs python3-pil)"
mkdir -p "$results"

"$python" "$here/make_thumbnail_corpus.py" --out "$corpus" --photos "${BENCH_PHOTOS:-40}" \
  --many "${BENCH_MANY:-1000}"

build_targets "$root" "$build" "$results/thumbnails-build.log" pixtally-cli bench_thumbnail_page
cli=$build/pixtally-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PIXTALLY_HOME=$work/home
photos=$corpus/photos
count=$(find "$photos" -name '*.JPG' | wc -l)
say "corpus: $count camera JPEGs, $(du -sh "$photos" | cut -f1)"

mkdir -p "$work/out-pixtally" "$work/out-vips" "$work/out-pillow" "$work/out-warm"
# The warm-cache run reads a cache filled once here.
XDG_CACHE_HOME=$work/warm-cache "$cli" thumbnails --cell 200x180 --output "$work/out-warm" "$photos" >/dev/null

hyperfine --warmup 1 --runs "$runs" --export-json "$results/thumbnails.json" \
  -n "pixtally-cli thumbnails" \
  --prepare "rm -rf $(quote "$work/cache")" \
  "env XDG_CACHE_HOME=$(quote "$work/cache") $(quote "$cli") thumbnails --cell 200x180 --output $(quote "$work/out-pixtally") $(quote "$photos") >/dev/null" \
  -n "vipsthumbnail" \
  --prepare "true" \
  "vipsthumbnail --size 200x180 -o $(quote "$work/out-vips")/%s.png $(quote "$photos")/*.JPG" \
  -n "pillow draft + thumbnail" \
  --prepare "true" \
  "$(quote "$python") $(quote "$here/pillow_thumbnails.py") 200x180 $(quote "$work/out-pillow") $(quote "$photos")/*.JPG" \
  -n "pixtally-cli thumbnails, cache warm" \
  --prepare "true" \
  "env XDG_CACHE_HOME=$(quote "$work/warm-cache") $(quote "$cli") thumbnails --cell 200x180 --output $(quote "$work/out-warm") $(quote "$photos") >/dev/null"

mkdir -p "$work/out-pixtally-100" "$work/out-vips-100"
hyperfine --warmup 1 --runs "$runs" --export-json "$results/thumbnails-100.json" \
  -n "pixtally-cli thumbnails --cell 100x90" \
  --prepare "rm -rf $(quote "$work/cache")" \
  "env XDG_CACHE_HOME=$(quote "$work/cache") $(quote "$cli") thumbnails --cell 100x90 --output $(quote "$work/out-pixtally-100") $(quote "$photos") >/dev/null" \
  -n "vipsthumbnail --size 100x90" \
  --prepare "true" \
  "vipsthumbnail --size 100x90 -o $(quote "$work/out-vips-100")/%s.png $(quote "$photos")/*.JPG"

"$python" - "$results" <<'PYTHON' | tee "$results/thumbnails-summary.txt"
import json, os, statistics, sys
runs = json.load(open(os.path.join(sys.argv[1], "thumbnails.json")))["results"]
median = {r["command"]: statistics.median(r["times"]) for r in runs}
print("median of %d runs:" % len(runs[0]["times"]))
for name, value in median.items():
    print("  %-38s %7.3f s" % (name, value))
ours = median["pixtally-cli thumbnails"]
print("  pixtally / vipsthumbnail             %6.2f x" % (ours / median["vipsthumbnail"]))
print("  pillow / vipsthumbnail               %6.2f x" % (median["pillow draft + thumbnail"] / median["vipsthumbnail"]))
print("  pixtally, cache warm / first listing %6.3f x" % (median["pixtally-cli thumbnails, cache warm"] / ours))
small = json.load(open(os.path.join(sys.argv[1], "thumbnails-100.json")))["results"]
median = {r["command"]: statistics.median(r["times"]) for r in small}
print("100x90 cells, median of %d runs:" % len(small[0]["times"]))
for name, value in median.items():
    print("  %-38s %7.3f s" % (name, value))
print("  pixtally / vipsthumbnail             %6.2f x" % (median["pixtally-cli thumbnails --cell 100x90"]
                                                         / median["vipsthumbnail --size 100x90"]))
PYTHON

if [ -z "${BENCH_NO_PAGE:-}" ]; then
  say "the page on $(find "$corpus/many" -name '*.JPG' | wc -l) files (GNU time for the peak memory)"
  XDG_CACHE_HOME=$work/page-cache QT_QPA_PLATFORM=offscreen /usr/bin/time -v \
    "$build/bench_thumbnail_page" --cell 200x180 "$corpus/many" 2>"$results/page-time.txt" |
    tee "$results/page-summary.txt"
  grep -E 'Maximum resident set size|Elapsed' "$results/page-time.txt" | tee -a "$results/page-summary.txt"

  # The listing alone on a folder of many names (hard links to one photo):
  # how soon the first names show and the longest the window waits.
  names=$work/names
  mkdir -p "$names"
  first=$(find "$corpus/many" -name '*.JPG' | head -n 1)
  for i in $(seq -w 1 "${BENCH_NAMES:-10000}"); do ln -f "$first" "$names/IMG_$i.JPG"; done
  say "the listing of $(find "$names" -name '*.JPG' | wc -l) names"
  XDG_CACHE_HOME=$work/names-cache QT_QPA_PLATFORM=offscreen \
    "$build/bench_thumbnail_page" --cell 200x180 --names-only "$names" | tee -a "$results/page-summary.txt"
fi
