#!/usr/bin/env bash
# The worked example of `orvane validate`: one synthetic source counted for 1 hour and for 20 hours. The 20-hour
# spectrum is analysed, its peaks become the reference list, and the 1-hour spectrum's report is scored against it
# with the counting-time factor 3600 / 72000 = 0.05, first against every peak of the long count, then with three
# reference lines left out.
#
#   tools/orvane/examples/validate-example.sh BUILD_DIR WORK_DIR
#
# BUILD_DIR holds the built specsim, quenbor and orvane (cmake --build BUILD_DIR --target specsim quenbor orvane).
set -euo pipefail

build=${1:?usage: validate-example.sh BUILD_DIR WORK_DIR}
work=${2:?usage: validate-example.sh BUILD_DIR WORK_DIR}
here=$(cd "$(dirname "$0")" && pwd)
peaks="$here/../../specsim/examples/example.peaks"
specsim="$build/tools/specsim/specsim"
orvane="$build/tools/orvane/orvane"
quenbor="$build/engine/quenbor"

mkdir -p "$work"
# The long count: every area and the continuum 20 times those of the short count.
awk '$1 == "keV" || $1 == "ch" { $3 = $3 * 20 } { print }' "$peaks" > "$work/long.peaks"

common=(--ecal 0.35,0.2497,2e-9 --compton 2.5 --date 15JAN26 --time 093000)
"$specsim" "${common[@]}" --live 3600 --real 3612.5 --bkg-exp 400,700 --bkg-const 6 --seed 2026 \
  --comment "Mixed source, 1 h" --out "$work/short.chn" "$peaks"
"$specsim" "${common[@]}" --live 72000 --real 72250 --bkg-exp 8000,700 --bkg-const 120 --seed 4052 \
  --comment "Mixed source, 20 h" --out "$work/long.chn" "$work/long.peaks"

for name in short long; do
  "$orvane" analyse --type 1 --engine "$quenbor" --settings-dir "$work/settings-$name" --out "$work" \
    "$work/$name.chn" > /dev/null
done

"$orvane" report "$work/long.res" --reference-list > "$work/long.ref"
echo "== every peak of the long count as a reference line"
"$orvane" validate "$work/short.res" "$work/long.ref" --reference-live 72000

# After looking at the long count's report: the Doppler-broadened annihilation line, a weak bump near 789 keV and a
# split-off at 1331 keV beside the 1332 keV line are no lines to score against; flag 0 leaves them out.
awk 'function near(e, x, w) { return e - x < w && x - e < w }
     $1 !~ /^#/ && (near($1, 511, 1) || near($1, 789.3, 1) || near($1, 1331.0, 0.6)) { $5 = 0 } { print }' \
  "$work/long.ref" > "$work/long-checked.ref"
echo
echo "== the same with the doubtful reference lines left out"
"$orvane" validate "$work/short.res" "$work/long-checked.ref" --reference-live 72000
