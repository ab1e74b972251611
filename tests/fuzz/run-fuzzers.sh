#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in BUILD_DIR and runs each for a fixed number of inputs
# on a copy of its seed corpus (the committed corpus never grows). Exits non-zero on any crash,
# hang, leak or sanitizer report.
#   tests/fuzz/run-fuzzers.sh BUILD_DIR
# FUZZ_SETTINGS_RUNS and FUZZ_BOARD_RUNS change the number of inputs; the defaults keep the two
# targets, run side by side, at about a minute and a half.
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$1
settings_runs=${FUZZ_SETTINGS_RUNS:-15000}
board_runs=${FUZZ_BOARD_RUNS:-1500}

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZINDARA_FUZZ=ON -DZINDARA_SANITIZE=OFF -DBUILD_TESTING=OFF -DZINDARA_BENCH=OFF >/dev/null
ninja -C "$build_dir" fuzz_settings fuzz_board_restore

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A sanitizer report ends the run, so libFuzzer counts it as a crash.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# run NAME CORPUS RUNS: one target on a scratch copy of its corpus, in the background.
pids=()
names=()
run() {
    local name=$1 corpus=$2 runs=$3
    mkdir -p "$work/$name"
    cp -r "$source_dir/tests/fuzz/corpus/$corpus" "$work/$name/corpus"
    "$build_dir/tests/fuzz/$name" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -seed=1 \
        -artifact_prefix="$work/$name/" "$work/$name/corpus" >"$work/$name/log" 2>&1 &
    pids+=($!)
    names+=("$name")
}

run fuzz_settings settings "$settings_runs"
run fuzz_board_restore board "$board_runs"

failed=0
for i in "${!pids[@]}"; do
    name=${names[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    log="$work/$name/log"
    if [[ $status -ne 0 ]] || grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$log"; then
        failed=1
        echo "$name: FAILED (exit $status)" >&2
        tail -n 60 "$log" >&2
        # Keep what reproduces it beside the build.
        mkdir -p "$build_dir/fuzz-artifacts"
        find "$work/$name" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
            -o -name 'leak-*' -o -name 'oom-*' \) -exec cp {} "$build_dir/fuzz-artifacts/" \;
        echo "$name: inputs that fail are in $build_dir/fuzz-artifacts/" >&2
    else
        echo "$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done), no crash"
    fi
done
if [[ $failed -ne 0 ]]; then
    echo "fuzzing found a fault" >&2
fi
exit $failed
