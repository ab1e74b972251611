#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in BUILD_DIR and runs them on a copy of their seed
# corpus (the committed corpus never grows). Exits non-zero on any crash, hang, leak or sanitizer
# report, keeps the inputs that fail in BUILD_DIR/fuzz-artifacts/ and libFuzzer's output of the
# last run in BUILD_DIR/fuzz-logs/.
#   tests/fuzz/run-fuzzers.sh [BUILD_DIR]                  the short run of the test command
#   tests/fuzz/run-fuzzers.sh --long MINUTES [BUILD_DIR]   both targets for that long, on all cores
# BUILD_DIR defaults to build-fuzz. In the short run FUZZ_SETTINGS_RUNS, FUZZ_BOARD_RUNS,
# FUZZ_CATALOGUE_RUNS and FUZZ_WAVE_RUNS change the number of inputs; the defaults keep the
# targets, run side by side, under a minute
# (38 to 50 s on a busy 15-core machine). docs/BENCHMARKS.md has the figures of both runs.
set -euo pipefail

usage() {
    echo "usage: $0 [--long MINUTES] [BUILD_DIR]" >&2
    exit 2
}
minutes=0
if [[ ${1:-} == --long ]]; then
    [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage
    minutes=$2
    shift 2
fi
[[ $# -le 1 ]] || usage
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build-fuzz}
settings_runs=${FUZZ_SETTINGS_RUNS:-40000}
board_runs=${FUZZ_BOARD_RUNS:-1500}
catalogue_runs=${FUZZ_CATALOGUE_RUNS:-40000}
wave_runs=${FUZZ_WAVE_RUNS:-40000}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZINDARA_FUZZ=ON -DZINDARA_SANITIZE=OFF -DBUILD_TESTING=OFF -DZINDARA_BENCH=OFF >/dev/null
ninja -C "$build_dir" fuzz_settings fuzz_board_restore fuzz_catalogue fuzz_wave

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A sanitizer report ends the run, so libFuzzer counts it as a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# The longest input each format needs: the settings reader splits lines at 1,500 bytes, so a
# little more than that reaches every branch; a board input is a header of 133 bytes and a
# settings file as the game writes it (about 7 KB).
# A compiled catalogue of the game's messages is about 4 KB; the WAVE seeds are one or two
# ADPCM blocks, or a short PCM sound, under 4 KB.
declare -A max_len=([fuzz_settings]=2048 [fuzz_board_restore]=8192 [fuzz_catalogue]=6144
    [fuzz_wave]=4096)

# The long run gives two thirds of the cores to the settings target: a process runs about 900
# settings inputs/s but only about 30 boards/s, and 30 minutes should bring ten million of the
# one and a hundred thousand of the other (10 cores did: 10.9 million and 135,000).
cores=$(nproc 2>/dev/null || echo 2)
declare -A jobs=([fuzz_settings]=$((cores - cores / 3)) [fuzz_board_restore]=$((cores / 3)))
[[ ${jobs[fuzz_board_restore]} -ge 1 ]] || jobs[fuzz_board_restore]=1
jobs[fuzz_catalogue]=1
jobs[fuzz_wave]=1

# run NAME CORPUS RUNS: one target on a scratch copy of its corpus, in the background.
pids=()
names=()
run() {
    local name=$1 corpus=$2 runs=$3
    local -a limit=(-runs="$runs")
    if [[ $minutes -gt 0 ]]; then
        # The fork mode passes over a hang or a memory blow-up unless told otherwise.
        limit=(-max_total_time=$((minutes * 60)) -fork="${jobs[$name]}" -ignore_timeouts=0
            -ignore_ooms=0)
    fi
    mkdir -p "$work/$name"
    cp -r "$source_dir/tests/fuzz/corpus/$corpus" "$work/$name/corpus"
    "$build_dir/tests/fuzz/$name" "${limit[@]}" -max_len="${max_len[$name]}" -timeout=10 \
        -rss_limit_mb=2048 -seed=1 -artifact_prefix="$work/$name/" "$work/$name/corpus" \
        >"$work/$name/log" 2>&1 &
    pids+=($!)
    names+=("$name")
}

start=$(date +%s)
run fuzz_settings settings "$settings_runs"
run fuzz_board_restore board "$board_runs"
run fuzz_catalogue catalogue "$catalogue_runs"
run fuzz_wave wave "$wave_runs"

failed=0
for i in "${!pids[@]}"; do
    name=${names[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    log="$work/$name/log"
    mkdir -p "$build_dir/fuzz-logs"
    cp "$log" "$build_dir/fuzz-logs/$name.log"
    if [[ $status -ne 0 ]] || grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$log"; then
        failed=1
        echo "$name: FAILED (exit $status)" >&2
        tail -n 60 "$log" >&2
        # Keep what reproduces it beside the build.
        mkdir -p "$build_dir/fuzz-artifacts"
        find "$work/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
            -o -name 'leak-*' -o -name 'oom-*' \) -exec cp {} "$build_dir/fuzz-artifacts/" \;
        echo "$name: inputs that fail are in $build_dir/fuzz-artifacts/" >&2
    elif [[ $minutes -gt 0 ]]; then
        # The fork mode's last status line: "#RUNS: cov: EDGES ft: FEATURES corp: N ...".
        last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1)
        seconds=$(($(date +%s) - start))
        inputs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
        echo "$name: ${jobs[$name]} processes, $inputs inputs in $seconds s" \
            "($((inputs / (seconds > 0 ? seconds : 1)))/s)," \
            "$(sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/\1 edges, \2 features, a corpus of \3/' <<<"$last"), no crash"
    else
        echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo 'done'), no crash"
    fi
done
if [[ $failed -ne 0 ]]; then
    echo "fuzzing found a fault" >&2
fi
exit $failed
