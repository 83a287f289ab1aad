#!/usr/bin/env bash
# Installs the build into a folder of its own (never the real system) and
# checks what landed there as a desktop, a software centre, the icon theme,
# the MIME database and man would read it.
#
# usage: check-install.sh CMAKE BUILD_DIR VERSION
# Exit 77 (skipped) when a validator is not installed; scripts/setup installs them.
set -uo pipefail

cmake=$1
build=$2
version=$3

for tool in desktop-file-validate appstreamcli xmllint update-mime-database groff preconv iconv; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1; then
  cat "$stage/install.log"
  echo "FAIL: cmake --install into $prefix"
  exit 1
fi

# Nothing may escape the prefix: absolute destinations would write to the
# real system when a package is built or a user installs to ~/.local.
while read -r path; do
  case $path in
    "$prefix"/*) ;;
    *) fail "installed outside the prefix: $path" ;;
  esac
done < <(sed -n 's/^-- \(Installing\|Up-to-date\): //p' "$stage/install.log")

# The four programs, runnable.
for program in pixtally pixtally-cli pixtally-shellbind pixtally-reader; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
if ! "$prefix/bin/pixtally-cli" --help >"$stage/help.txt" 2>&1; then
  fail "the installed pixtally-cli --help failed: $(cat "$stage/help.txt")"
fi
# The command-line tool finds the reader installed beside it: a PDF's page
# is measured.
printf '%s\n' '%PDF-1.4' '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 720 360] >> endobj' \
  'trailer << /Root 1 0 R >>' '%%EOF' >"$stage/page.pdf"
measured=$(env -u PIXTALLY_READER "$prefix/bin/pixtally-cli" measure "$stage/page.pdf" 2>&1)
case $measured in
  "$stage/page.pdf	ok	25.399999999999999	12.699999999999999	"*) ;;
  *) fail "the installed pixtally-cli did not measure a PDF through its reader: $measured" ;;
esac

# Desktop entry.
desktop=$prefix/share/applications/org.pixtally.Pixtally.desktop
desktop_value() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
if [ ! -f "$desktop" ]; then
  fail "desktop entry missing: $desktop"
else
  if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -qE '(error|warning):' <<<"$out"; then
    fail "desktop-file-validate: $out"
  fi
  [ -n "$(desktop_value 'Name\[zh_CN\]')" ] || fail "the desktop entry has no Chinese name"
  [ "$(desktop_value Categories)" = "Graphics;Office;" ] || fail "Categories is '$(desktop_value Categories)'"
  exec_program=$(desktop_value Exec | cut -d' ' -f1)
  [ -x "$prefix/bin/$exec_program" ] || fail "Exec names '$exec_program', which is not installed in bin/"
fi

# AppStream metainfo: valid, launching the desktop entry installed beside it,
# and its newest release is this version.
metainfo=$prefix/share/metainfo/org.pixtally.Pixtally.metainfo.xml
if [ ! -f "$metainfo" ]; then
  fail "metainfo missing: $metainfo"
else
  if ! out=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    fail "appstreamcli validate: $out"
  fi
  launchable=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")
  [ -f "$prefix/share/applications/$launchable" ] || fail "the metainfo launches '$launchable', which is not installed"
  release=$(xmllint --xpath 'string(/component/releases/release[1]/@version)' "$metainfo")
  [ "$release" = "$version" ] || fail "the metainfo's newest release is '$release', the program is $version"
fi

# Icons: the name the desktop entry asks for, in each size of the hicolor theme.
icon_name=$(desktop_value Icon)
[ "$icon_name" = pixtally ] || fail "the desktop entry's icon is '$icon_name'"
icons=$prefix/share/icons/hicolor
svg=$icons/scalable/apps/pixtally.svg
if [ ! -f "$svg" ]; then
  fail "scalable icon missing: $svg"
elif ! xmllint --noout "$svg" 2>"$stage/svg.err"; then
  fail "the scalable icon is not well-formed: $(cat "$stage/svg.err")"
fi
for size in 48 128 256; do
  png=$icons/${size}x${size}/apps/pixtally.png
  if [ ! -f "$png" ]; then
    fail "icon missing: $png"
    continue
  fi
  # The PNG signature, then IHDR's width and height as big-endian 32-bit numbers.
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r -a wh < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((wh[0] << 24) | (wh[1] << 16) | (wh[2] << 8) | wh[3]))
  height=$(((wh[4] << 24) | (wh[5] << 16) | (wh[6] << 8) | wh[7]))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}, not ${size}x${size}"
done

# The list file type: well-formed, accepted by the MIME database tool, and
# the type the desktop entry opens.
mime_xml=$prefix/share/mime/packages/pixtally-list.xml
if [ ! -f "$mime_xml" ]; then
  fail "MIME type missing: $mime_xml"
else
  if ! out=$(xmllint --noout "$mime_xml" 2>&1); then
    fail "xmllint: $out"
  fi
  mkdir -p "$stage/mime/packages"
  cp "$mime_xml" "$stage/mime/packages/"
  # Named in the search path, so the tool only reports faults of the file.
  if ! out=$(XDG_DATA_HOME=$stage XDG_DATA_DIRS=$stage update-mime-database "$stage/mime" 2>&1) ||
    [ -n "$out" ]; then
    fail "update-mime-database: $out"
  fi
  grep -qx '50:application/x-pixtally-list:\*\.vlf:cs' "$stage/mime/globs2" ||
    fail "the MIME database does not map *.vlf (case-sensitive) to application/x-pixtally-list"
  grep -q 'xml:lang="zh_CN"' "$stage/mime/application/x-pixtally-list.xml" 2>/dev/null ||
    fail "the list file type has no Chinese comment"
  case ";$(desktop_value MimeType)" in
    *";application/x-pixtally-list;"*) ;;
    *) fail "the desktop entry does not open application/x-pixtally-list" ;;
  esac
fi

# Man pages, the English one and its Chinese translation: each formats
# without warnings for an 80-column terminal, as man lays it out (the full
# layout, where a line that cannot be broken shows; a page in a zh_CN folder
# gets groff's Chinese line breaking), and names every command and option
# that pixtally-cli --help lists.
check_man_page() {
  local man=$1 name=$2 macros=$3
  if [ ! -f "$man" ]; then
    fail "man page missing: $man"
    return
  fi
  if ! gzip -dc "$man" >"$stage/$name.1"; then
    fail "the man page $name is not gzip data"
    return
  fi
  if ! iconv -f UTF-8 -t UTF-8 "$stage/$name.1" >/dev/null 2>&1; then
    fail "the man page $name is not UTF-8"
  fi
  if ! out=$(preconv "$stage/$name.1" | groff ${macros:+"$macros"} -man -Tutf8 -ww -rLL=80n 2>&1 >/dev/null) || [ -n "$out" ]; then
    fail "groff, man page $name: $out"
  fi
  # man itself, where installed, with its own choice of encoding and width.
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man --warnings, man page $name: $out"
  fi
  # roff writes a hyphen in an option as \-
  sed 's/\\-/-/g' "$stage/$name.1" >"$stage/$name.txt"
  while read -r command; do
    # Each command is an item of its own: .TP, then .BI with its arguments.
    grep -A1 -x '\.TP' "$stage/$name.txt" | grep -qE "^\.BI $command \"" ||
      fail "the man page $name does not describe the command '$command'"
  done < <(sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' "$stage/help.txt")
  while read -r option; do
    grep -qF -- "$option" "$stage/$name.txt" || fail "the man page $name does not describe $option"
  done < <(grep -oE -- '--[a-z][a-z-]*' "$stage/help.txt" | sort -u)
}
check_man_page "$prefix/share/man/man1/pixtally-cli.1.gz" en ""
check_man_page "$prefix/share/man/zh_CN/man1/pixtally-cli.1.gz" zh_CN -mzh
# The translation keeps the English page's sections and items.
for mark in SH TP; do
  en_count=$(grep -c "^\.$mark" "$stage/en.txt" 2>/dev/null)
  zh_count=$(grep -c "^\.$mark" "$stage/zh_CN.txt" 2>/dev/null)
  [ "$en_count" = "$zh_count" ] || fail "the Chinese man page has $zh_count .$mark, the English one $en_count"
done

# The README the window opens from 帮助 when no home page is configured.
[ -f "$prefix/share/doc/pixtally/README.md" ] || fail "share/doc/pixtally/README.md is missing"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree in order"
