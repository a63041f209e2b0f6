#!/usr/bin/env bash
# Times whole engine runs over 1000 synthetic 8192-channel spectra and reports the peak resident memory.
# usage: bench/engine_runs.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_corpus() {  # name, peak file or empty
  mkdir -p "$work/$1/chn" "$work/$1/res"
  local peaks=()
  [ -n "$2" ] && peaks=("$2")
  "$build/tools/specsim/specsim" --channels 8192 --ecal 0.35,0.2497,0 --live 3600 --real 3610 \
    --bkg-exp 400,700 --bkg-const 6 --seed 100 --count 1000 --out-dir "$work/$1/chn" --prefix s \
    ${peaks[@]+"${peaks[@]}"} >/dev/null
}

run() {  # name, options line
  {
    printf '[file name]\r\n'
    for f in "$work/$1"/chn/*.chn; do b=$(basename "$f"); printf '%s\r\n' "${b%.chn}"; done
    printf '[chn dir]\r\n%s/\r\n[res dir]\r\n%s/\r\n' "$work/$1/chn" "$work/$1/res"
    printf '[CNTL option]\r\n%s\r\n[Cal area]\r\n0 0\r\n' "$2"
  } > "$work/$1/taddix.inf"
  (cd "$work/$1" && /usr/bin/time -f "%e s elapsed, %U s user, %M KiB peak resident" \
    "$build/engine/quenbor" "$work/$1" >/dev/null) 2>&1 | tail -1
}

make_corpus flat ""
make_corpus thirty "$root/bench/data/thirty.peaks"
echo "1000 spectra, 8192 channels, no peaks, mode 0 (header twice, listing):   $(run flat '00 00 00 00 00 01')"
echo "1000 spectra, 8192 channels, no peaks, mode 2 (header, listing):         $(run flat '00 00 00 00 02 01')"
echo "1000 spectra, 8192 channels, 30 lines, mode 1, no analysis (option #1 = 2: read, parse, header, footer):"
echo "                                                                          $(run thirty '02 00 00 00 01 01')"
echo "1000 spectra, 8192 channels, 30 lines, mode 1, Gaussian with tail:       $(run thirty '00 00 00 00 01 01')"
echo "1000 spectra, 8192 channels, 30 lines, mode 1, simple Gaussian:          $(run thirty '00 00 01 00 01 01')"
