#!/usr/bin/env bash
# tools/fuzz_long_runs.sh BUILD [HARNESS...]
#
# Long libFuzzer runs of the reader harnesses (build them first: cmake --build BUILD --target orvane_fuzz), one
# harness at a time and at the lowest priority, so that a shared machine stays usable. Each harness runs until it
# has executed ORVANE_FUZZ_RUNS inputs (default 10,000,000) or ORVANE_FUZZ_SECONDS have passed (default 3600),
# whichever comes first; ORVANE_FUZZ_MAX_LEN caps the input length (default 8192 bytes: the real spectra among the
# seeds run to 160 KB, and inputs that long make a run several times slower without reaching other code; the size
# limits of the readers are unit-tested).
# The inputs it finds stay in BUILD/fuzz/work/HARNESS for the next run; a crash leaves its input in
# BUILD/fuzz/artifacts. Logs go to BUILD/fuzz/logs; the table at the end gives, per harness, the executions, the
# executions per second, the corpus size and whether it crashed.
set -uo pipefail
build=${1:?usage: tools/fuzz_long_runs.sh BUILD [HARNESS...]}
shift
bin="$build/fuzz/clang"
runs=${ORVANE_FUZZ_RUNS:-10000000}
seconds=${ORVANE_FUZZ_SECONDS:-3600}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -d "$bin" ]; then
  echo "no harnesses in $bin: build the target orvane_fuzz (it needs clang with libFuzzer)" >&2
  exit 2
fi
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for exe in "$bin"/fuzz_*; do harnesses+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
mkdir -p "$build/fuzz/logs"
extra=(-max_len="${ORVANE_FUZZ_MAX_LEN:-8192}")

printf '%-16s %14s %10s %9s %8s  %s\n' harness executions "exec/s" seconds corpus result
status=0
for h in "${harnesses[@]}"; do
  log="$build/fuzz/logs/$h.log"
  start=$(date +%s)
  nice -n 19 "$here/fuzz/run_harness.sh" "$bin" "$h" -runs="$runs" -max_total_time="$seconds" "${extra[@]}" \
    >"$log" 2>&1
  code=$?
  took=$(( $(date +%s) - start ))
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$executed" ]; then executed=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1); fi
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  corpus=$(find "$build/fuzz/work/$h" -type f | wc -l)
  result=ok
  if [ $code -ne 0 ]; then
    result="CRASH (status $code; see $log and $build/fuzz/artifacts)"
    status=1
  fi
  printf '%-16s %14s %10s %9s %8s  %s\n' "$h" "${executed:-?}" "${rate:-?}" "$took" "$corpus" "$result"
done
exit $status
