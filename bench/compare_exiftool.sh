#!/usr/bin/env bash
# Compares what pixtally-cli measures for the Photoshop, HEIC and AVIF files of a
# folder with what exiftool reads from the same files: pixel width and height and
# the horizontal and vertical resolution (pixels per inch; Pixtally's horizontal
# one is read back from the printed width). Prints one line per file that differs and a
# count at the end. Not part of CI; scripts/setup installs exiftool.
#
#   bench/compare_exiftool.sh FOLDER...
#
# Environment:
#   PIXTALLY_BUILD_DIR  build folder holding pixtally-cli (default: build)
#
# Both report a HEIF image's size after the rotation the file declares (irot);
# a line that differs shows exiftool's rotation too. A file that stores no
# resolution is 96 pixels per inch to Pixtally and has none to exiftool; those
# agree.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${PIXTALLY_BUILD_DIR:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
cli=$build/pixtally-cli

[ $# -gt 0 ] || {
  echo "usage: compare_exiftool.sh FOLDER..." >&2
  exit 2
}
command -v exiftool >/dev/null || {
  echo "compare_exiftool: exiftool is missing (scripts/setup installs libimage-exiftool-perl)" >&2
  exit 1
}
[ -x "$cli" ] || {
  echo "compare_exiftool: $cli does not exist (scripts/build makes it)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$@" -type f \( -iname '*.psd' -o -iname '*.psb' -o -iname '*.heic' -o -iname '*.heif' \
  -o -iname '*.avif' \) -print0 | LC_ALL=C sort -z >"$work/files"
[ -s "$work/files" ] || {
  echo "compare_exiftool: no PSD, PSB, HEIC, HEIF or AVIF files in $*" >&2
  exit 1
}

PIXTALLY_HOME=$work xargs -0 "$cli" measure <"$work/files" >"$work/pixtally.tsv"
# -n: numbers as stored; the EXIF resolution unit says inches (2) or centimetres (3).
# -G1 names where each value comes from: a Photoshop document's own resolution
# (ResolutionInfo) and the first EXIF directory, never the EXIF thumbnail's.
xargs -0 exiftool -q -q -j -n -G1 -ImageWidth -ImageHeight -Rotation -Photoshop:XResolution \
  -Photoshop:YResolution -IFD0:XResolution -IFD0:YResolution -IFD0:ResolutionUnit <"$work/files" >"$work/exiftool.json" || true

python3 - "$work/pixtally.tsv" "$work/exiftool.json" <<'EOF'
import json, sys

pixtally = {}
with open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as f:
    for line in f:
        fields = line.rstrip("\n").split("\t")
        if fields[1] == "ok":
            # width cm, height cm, area, pixel height, pixel width, resolution, depth
            width_cm, width, height, y = float(fields[2]), float(fields[6]), float(fields[5]), float(fields[7])
            pixtally[fields[0]] = (width, height, width / width_cm * 2.54, y)
        else:
            pixtally[fields[0]] = None
exif = {entry["SourceFile"]: entry for entry in json.load(open(sys.argv[2], encoding="utf-8"))}

differ = 0
for path, ours in pixtally.items():
    tags = exif.get(path, {})
    theirs = {key.split(":")[-1]: value for key, value in tags.items() if not key.startswith(("IFD0:", "Photoshop:X", "Photoshop:Y"))}
    width, height = theirs.get("ImageWidth"), theirs.get("ImageHeight")
    if path.lower().endswith((".psd", ".psb")):
        # Photoshop's own, in pixels per inch; an EXIF block in the document is the camera's.
        group, factor = "Photoshop", 1.0
    else:
        group, factor = "IFD0", 2.54 if tags.get("IFD0:ResolutionUnit") == 3 else 1.0
    x, y = (tags.get(group + ":" + axis) for axis in ("XResolution", "YResolution"))
    # Pixtally takes no resolution unless both axes have one.
    expected = (x * factor, y * factor) if x and y else (96.0, 96.0)
    rotation = theirs.get("Rotation")
    if ours is None:
        differ += 1
        print("%s\n  pixtally: not an image; exiftool: %s x %s, %s x %s ppi" % (path, width, height, x, y))
        continue
    size_agrees = (ours[0], ours[1]) == (width, height)
    if size_agrees and all(abs(a - b) <= 1e-9 * b for a, b in zip(ours[2:], expected)):
        continue
    differ += 1
    note = ", rotation %s" % rotation if rotation else ""
    print("%s\n  pixtally: %g x %g, %.10g x %.10g ppi; exiftool: %s x %s%s, %s x %s ppi (%s)"
          % (path, ours[0], ours[1], ours[2], ours[3], width, height, note, x, y, group))
print("compare_exiftool: %d files, %d differ" % (len(pixtally), differ))
EOF
