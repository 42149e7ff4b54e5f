#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs every target for a given time.
#   fuzz/run.sh [-t SECONDS] [-p PARALLEL] [-j JOBS] [-b BUILD_DIR] [TARGET...]
#     -t  seconds per target (default 60)
#     -p  how many targets run at once (default 1)
#     -j  libFuzzer jobs (worker processes) per target (default 1)
#     -b  build folder (default build-fuzz)
#   TARGET  only these targets (default: every target the build made)
# Each target starts from its working corpus (<build>/fuzz-corpus/<target>, kept between runs),
# the committed regression inputs (fuzz/corpus/<target>) and seeds written from the fixture site.
# A finding is written to <build>/fuzz-findings/ and makes the script fail. The summary gives, per
# target, the executions run and the corpus size.
set -euo pipefail
shopt -s nullglob
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

seconds=60
parallel=1
jobs=1
build=build-fuzz
while getopts "t:p:j:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    p) parallel=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/fuzz/clang-fuzz.cmake" >/dev/null
cmake --build "$build" --target zorv_fuzz -j "$(nproc)"

build=$(cd "$build" && pwd)
bin=$build/bin
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(grep -v '^$' "$bin/fuzz_targets.txt")
fi

seeds=$build/fuzz-seeds
"$bin/zorv_fuzz_seeds" tests/fixtures/site "$seeds" >/dev/null
# The local page files of the device image are seeds of the local page reader too.
pdu_dir="$bin/device/Application Data/Zorv/Local PDU"
if [ -d "$pdu_dir" ]; then
  mkdir -p "$seeds/local_page"
  cp "$pdu_dir"/*.pdu "$seeds/local_page/" 2>/dev/null || true
fi

findings=$build/fuzz-findings
logs=$build/fuzz-logs
mkdir -p "$findings" "$logs"

# Input size limits: large enough for every seed, small enough to keep runs fast.
max_len() {
  case $1 in
    url|url_decode) echo 1024 ;;
    http_header) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

run_one() {
  local t=$1
  local corpus=$build/fuzz-corpus/$t
  mkdir -p "$corpus" "$seeds/$t"
  local dirs=("$corpus" "$seeds/$t")
  [ -d "$here/fuzz/corpus/$t" ] && dirs+=("$here/fuzz/corpus/$t")
  local dict=()
  [ -f "$here/fuzz/dict/$t.dict" ] && dict=(-dict="$here/fuzz/dict/$t.dict")
  local extra=()
  if [ "$jobs" -gt 1 ]; then extra=(-jobs="$jobs" -workers="$jobs"); fi
  # With -jobs, libFuzzer writes one log per worker into the current folder.
  rm -rf "$logs/$t.workers" && mkdir -p "$logs/$t.workers" && cd "$logs/$t.workers"
  # Leaks are findings too; a run that takes over 25 s on one input is one.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ZORV_DEVICE_ROOT="$build/fuzz-device/$t" \
    "$bin/fuzz_$t" "${dirs[@]}" "${dict[@]}" "${extra[@]}" \
      -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$t-" >"$logs/$t.log" 2>&1
}

# A finding in one target does not stop the others.
failed=()
pids=()
names=()
wait_one() {
  local pid=$1 name=$2
  if ! wait "$pid"; then failed+=("$name"); fi
}
for t in "${targets[@]}"; do
  if [ ! -x "$bin/fuzz_$t" ]; then
    echo "no such fuzz target: $t" >&2
    failed+=("$t")
    continue
  fi
  mkdir -p "$build/fuzz-device/$t"
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait_one "${pids[0]}" "${names[0]}"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do wait_one "${pids[$i]}" "${names[$i]}"; done

printf '%-16s %14s %10s %s\n' target executions corpus result
for t in "${targets[@]}"; do
  log=$logs/$t.log
  [ -f "$log" ] || continue
  # With -jobs the counts are in the workers' logs.
  execs=$(cat "$log" "$logs/$t.workers"/*.log | awk '/stat::number_of_executed_units/ {s += $2} END {print s + 0}')
  corpus_size=$(find "$build/fuzz-corpus/$t" -type f | wc -l)
  result=ok
  for f in "${failed[@]}"; do [ "$f" = "$t" ] && result="FINDING (see $log)"; done
  printf '%-16s %14s %10s %s\n' "$t" "$execs" "$corpus_size" "$result"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
