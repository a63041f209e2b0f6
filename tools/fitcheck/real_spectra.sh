#!/usr/bin/env bash
# Runs the engine over every CHN spectrum of the shared spectra folder, one run per file with a time limit, with the
# energy calibration of each file (option #6 = 1), automatic search and the peak table only (output mode 1).
# Every file is analysed twice: with the Gaussian with tail (option #3 = 0, the runs listed) and with simple Gaussians
# (option #3 = 1, for the comparison of the areas). Prints a Markdown table of the runs (a crash or a hang shows
# there), then fitcheck's tables: peaks, fit regions and fit-miss lines per file, the tail fits against the simple
# Gaussians, and the well-known gamma lines that the reports hold.
#
# Usage: real_spectra.sh BUILD_DIR
#   BUILD_DIR   build folder holding engine/quenbor and tools/fitcheck/fitcheck
# Environment: ORVANE_SHARED_DIR (default: the folder 'shared' beside the checkout), FITCHECK_TIMEOUT (seconds per
# run, default 60), FITCHECK_KEEP=1 keeps the work folder.
# Exit status: 0 every run ended normally, 1 a run crashed, hung or wrote no report, 2 bad usage.
set -uo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || { echo "$0: build folder $1 not found" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
shared=${ORVANE_SHARED_DIR:-$root/../shared}
limit=${FITCHECK_TIMEOUT:-60}
quenbor=$build/engine/quenbor
fitcheck=$build/tools/fitcheck/fitcheck

for program in "$quenbor" "$fitcheck"; do
  if [ ! -x "$program" ]; then
    echo "$0: $program is missing; build it first" >&2
    exit 2
  fi
done
if [ ! -d "$shared/spectra" ]; then
  echo "$0: no spectra folder at $shared/spectra (set ORVANE_SHARED_DIR)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-real-spectra.XXXXXX")
if [ "${FITCHECK_KEEP:-0}" != 1 ]; then
  trap 'rm -rf "$work"' EXIT
else
  echo "work folder: $work" >&2
fi
mkdir -p "$work/chn" "$work/res" "$work/res-gauss"

# Writes the settings for a run of the file linked as $plain: $1 the system folder, $2 the result folder, $3 the
# peak shape option (#3).
settings() {
  mkdir -p "$1"
  {
    printf '[file name]\r\n%s\r\n' "$plain"
    printf '[system dir]\r\n%s\r\n' "$1"
    printf '[chn dir]\r\n%s/\r\n' "$work/chn"
    printf '[res dir]\r\n%s/\r\n' "$2"
    # Automatic search, 3-channel smoothing, the given peak shape, no residual plot, peak table only, energy
    # calibration from the file.
    printf '[CNTL option]\r\n00 00 0%s 00 01 01 00 00 00 00 \r\n' "$3"
    printf '[BKG shape]\r\n10.0\r\n[PKF sens]\r\n6.0\r\n[Cal area]\r\n0 0\r\n'
    printf '[Eng cal]\r\n100 50.0 3.0\r\n4000 2000.0 5.0\r\n'
  } >"$1/taddix.inf"
}

# The engine takes a spectrum name up to its first blank or point and adds ".chn", and reads names of at most 63
# characters: every file is linked under a short plain name.
list=$work/spectra.tsv
: >"$list"
index=0
failed=0
echo "### Real spectra: engine runs (time limit ${limit} s each; the time is that of the run with the tail)"
echo
echo "| file | linked as | result | time (s) | report |"
echo "|---|---|---|---:|---|"
while IFS= read -r -d '' file; do
  index=$((index + 1))
  relative=${file#"$shared/spectra/"}
  base=$(basename "$file")
  plain=$(printf '%s' "${base%.*}" | tr -c 'A-Za-z0-9_-' '_' | cut -c1-40)
  plain=$(printf 's%02d_%s' "$index" "$plain")
  ln -s "$file" "$work/chn/$plain.chn"

  sys=$work/sys/$plain
  settings "$sys" "$work/res" 0
  settings "$sys-gauss" "$work/res-gauss" 1

  started=$(date +%s.%N)
  (cd "$sys" && timeout --kill-after=5 "$limit" "$quenbor" "$sys" >"$sys/console.txt" 2>&1)
  status=$?
  ended=$(date +%s.%N)
  seconds=$(awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
  (cd "$sys-gauss" && timeout --kill-after=5 "$limit" "$quenbor" "$sys-gauss" >"$sys-gauss/console.txt" 2>&1)
  gauss_status=$?

  report=$work/res/$plain.res
  case $status in
    0) result="ok" ;;
    124 | 137) result="**hung: stopped after ${limit} s**"; failed=1 ;;
    *)
      if [ "$status" -gt 128 ]; then
        result="**crashed: signal $((status - 128))**"
      else
        result="**exit status $status**"
      fi
      failed=1
      ;;
  esac
  if [ -f "$report" ]; then
    written="$(wc -l <"$report" | tr -d ' ') lines"
  else
    written="**none**"
    failed=1
  fi
  gauss_report=$work/res-gauss/$plain.res
  if [ "$gauss_status" -ne 0 ] || [ ! -f "$gauss_report" ]; then
    result="$result; **simple-Gaussian run: status $gauss_status$([ -f "$gauss_report" ] || echo ', no report')**"
    failed=1
  fi
  echo "| $relative | $plain | $result | $seconds | $written |"
  printf '%s\t%s\t%s\t%s\n' "$relative" "$file" "$report" "$gauss_report" >>"$list"
done < <(find "$shared/spectra" -type f -iname '*.chn' -print0 | sort -z)
echo

if [ "$index" -eq 0 ]; then
  echo "no CHN files under $shared/spectra"
  exit 1
fi
"$fitcheck" --known-lines "$list" || failed=1
exit "$failed"
