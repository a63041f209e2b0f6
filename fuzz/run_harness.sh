#!/usr/bin/env bash
# run_harness.sh BIN_DIR HARNESS [libFuzzer options...]
# Runs one harness of BIN_DIR (build/fuzz/clang) on its seed corpus and on what earlier runs found
# (build/fuzz/work/HARNESS). A crash, a sanitizer report or a broken invariant ends it with a non-zero status and
# leaves the input in build/fuzz/artifacts. Exit status 77 (a skipped test) when the harness is not built.
set -euo pipefail
bin_dir=$1
harness=$2
shift 2
exe="$bin_dir/fuzz_$harness"
if [ ! -x "$exe" ]; then
  echo "fuzz_$harness is not built: build the target orvane_fuzz (it needs clang with libFuzzer)"
  exit 77
fi
fuzz_dir=$(dirname "$bin_dir")
work="$fuzz_dir/work/$harness"
artifacts="$fuzz_dir/artifacts"
mkdir -p "$work" "$artifacts"
exec "$exe" -artifact_prefix="$artifacts/$harness-" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
  "$work" "$bin_dir/seeds/$harness"
