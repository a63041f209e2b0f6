#!/usr/bin/env bash
# Builds the suite and runs its main job: automatic peak analysis of example spectra. Synthetic spectra with
# known lines are made by specsim; real CHN spectra from ../shared/spectra join them when that folder exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANE_BUILD_DIR:-$root/build}
shared=${ORVANE_SHARED_DIR:-$root/../shared}

bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"

work=$build/example
rm -rf "$work"
mkdir -p "$work/sys" "$work/chn" "$work/res"

# Synthetic mixed-source spectra, one hour each, different noise seeds.
"$build/tools/specsim/specsim" --ecal 0.35,0.2497,2e-9 --live 3600 --real 3612.5 --bkg-exp 400,700 --bkg-const 6 \
  --compton 2.5 --seed 2026 --count 3 --out-dir "$work/chn" --prefix mixed --date 15JAN26 --time 093000 \
  --comment "Mixed gamma source, synthetic" --truth "$work/mixed-truth.csv" "$root/tools/specsim/examples/example.peaks" \
  >/dev/null

# Real spectra: the engine takes a name up to its first blank and the extension .chn, so each file is linked
# under a plain name.
if [ -d "$shared/spectra" ]; then
  while IFS= read -r -d '' f; do
    name=$(basename "$f")
    plain=$(printf '%s' "${name%.*}" | tr -c 'A-Za-z0-9_-' '_')
    ln -sf "$f" "$work/chn/$plain.chn"
  done < <(find "$shared/spectra" -type f \( -iname '*.chn' \) -print0 | sort -z)
fi

{
  printf '[file name]\r\n'
  for f in "$work"/chn/*.chn; do b=$(basename "$f"); printf '%s\r\n' "${b%.chn}"; done
  printf '[system dir]\r\n%s\r\n' "$work/sys"
  printf '[chn dir]\r\n%s/\r\n' "$work/chn"
  printf '[res dir]\r\n%s/\r\n' "$work/res"
  # Automatic search, 3-channel smoothing, Gaussian with tail, no residual plot, peak table only,
  # energy calibration from each file.
  printf '[CNTL option]\r\n00 00 00 00 01 01 00 00 00 00 \r\n'
  printf '[BKG shape]\r\n10.0\r\n[PKF sens]\r\n6.0\r\n[Cal area]\r\n0 0\r\n'
  printf '[Eng cal]\r\n100 50.0 3.0\r\n4000 2000.0 5.0\r\n'
} > "$work/sys/taddix.inf"

(cd "$work" && "$build/engine/quenbor" "$work/sys")

echo
echo "Peak reports written to $work/res:"
ls -1 "$work/res"
first=$work/res/mixed0001.res
[ -f "$first" ] || first=$(ls -1 "$work"/res/*.res | head -1)
echo
echo "Start of $first (the true lines of the synthetic spectra are in $work/mixed-truth.csv):"
head -n 30 "$first" | tr -d '\r'

if [ -f "$build/isodex.mdb" ]; then
  echo
  echo "Nuclide database: $build/isodex.mdb (try: $build/tools/orvane/orvane nucdb lines 661.7 2 --db $build/isodex.mdb)"
fi
