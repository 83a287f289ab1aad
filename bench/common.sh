# Sourced by the benchmark scripts: their messages and quoting.

say() { printf 'bench: %s\n' "$*" >&2; }
die() {
  say "$*"
  exit 1
}
# Single-quotes a word for the shell hyperfine runs commands in.
quote() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# Configures `build` with the benchmarks and builds the given targets, the
# log in results/<log>; dies when that fails. Skipped with BENCH_NO_BUILD.
build_targets() {
  local root=$1 build=$2 log=$3
  shift 3
  [ -n "${BENCH_NO_BUILD:-}" ] && return 0
  cmake -S "$root" -B "$build" -DPIXTALLY_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -t "$@" >"$log" 2>&1 || die "building failed (see $log)"
}
