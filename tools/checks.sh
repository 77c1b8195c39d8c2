#!/usr/bin/env bash
# The checked stages of ./test, run after the normal build and tests:
#   1. every unit test again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (build-asan, clang);
#   2. the thread and console tests built with ThreadSanitizer (build-tsan);
#   3. each fuzz target for a bounded time (VELMAR_FUZZ_SECONDS, default 60),
#      built in build-asan, seeded from tests/fuzz/corpus (and examples/).
# Any sanitizer report or fuzzer finding fails the stage and the script.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ASAN_BUILD="${VELMAR_ASAN_DIR:-$ROOT/build-asan}"
TSAN_BUILD="${VELMAR_TSAN_DIR:-$ROOT/build-tsan}"
FUZZ_SECONDS="${VELMAR_FUZZ_SECONDS:-60}"
JOBS="$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/tools/tsan.supp"
export LSAN_OPTIONS="suppressions=$ROOT/tools/lsan.supp:print_suppressions=0"

stage() { echo "=== $* ($(date -u +%H:%M:%S))"; }

configure() {
    local dir="$1"
    shift
    if [[ ! -f "$dir/CMakeCache.txt" ]]; then
        cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_COMPILER=clang++ \
            -DVELMAR_BENCH=OFF "$@"
    fi
}

asan_stage() {
    stage "AddressSanitizer + UndefinedBehaviorSanitizer: build"
    configure "$ASAN_BUILD" -DVELMAR_SANITIZE=address,undefined -DVELMAR_FUZZ=ON
    cmake --build "$ASAN_BUILD" -j "$JOBS"
    stage "AddressSanitizer + UndefinedBehaviorSanitizer: unit tests"
    ctest --test-dir "$ASAN_BUILD" --output-on-failure -j "$JOBS"
}

tsan_stage() {
    stage "ThreadSanitizer: build"
    configure "$TSAN_BUILD" -DVELMAR_SANITIZE=thread
    cmake --build "$TSAN_BUILD" -j "$JOBS" --target sim_thread_tests sim_tests
    stage "ThreadSanitizer: thread and console tests"
    "$TSAN_BUILD/tests/sim/sim_thread_tests"
    "$TSAN_BUILD/tests/sim/sim_tests" --gtest_filter='Console*:HW*'
}

# One fuzz target in a scratch folder of its own. As root it runs as
# "nobody", because the machine target executes arbitrary file services.
run_fuzzer() {
    local target="$1" work
    work="$(mktemp -d)"
    chmod 755 "$work"
    mkdir "$work/found"
    cp -r "$ROOT/tests/fuzz/corpus/$target" "$work/seeds"
    # The example programs seed the assembler as well.
    if [[ $target == assembler ]]; then cp "$ROOT"/examples/*.asm "$work/seeds/"; fi
    cp "$ASAN_BUILD/tests/fuzz/fuzz_$target" "$work/"
    chmod -R a+rwX "$work"
    local runner=()
    if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
        runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    local status=0
    (cd "$work" && "${runner[@]}" env TMPDIR="$work" HOME="$work" "./fuzz_$target" \
        -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$work/" found seeds) >"$work/log" 2>&1 || status=$?
    if ((status != 0)); then
        echo "fuzz_$target FAILED (exit $status); its log:"
        tail -n 80 "$work/log"
        mkdir -p "$ASAN_BUILD/fuzz-artifacts"
        find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' \
            -o -name 'leak-*' -o -name 'oom-*' \) -exec cp {} "$ASAN_BUILD/fuzz-artifacts/" \;
        echo "inputs kept in $ASAN_BUILD/fuzz-artifacts"
    else
        echo "fuzz_$target: $(grep -E '^stat::number_of_executed_units' "$work/log" | sed 's/.*: *//') runs," \
            "$(ls "$work/found" | wc -l) new inputs, no finding"
    fi
    rm -rf "$work"
    return "$status"
}

fuzz_stage() {
    stage "Fuzzing, ${FUZZ_SECONDS}s per target"
    local failed=0
    # Two at a time: one per core.
    local pairs=("evaluate architecture" "assembler loader" "machine")
    for pair in "${pairs[@]}"; do
        local pids=()
        for target in $pair; do
            run_fuzzer "$target" &
            pids+=($!)
        done
        for pid in "${pids[@]}"; do
            wait "$pid" || failed=1
        done
    done
    return "$failed"
}

case "${1:-all}" in
asan) asan_stage ;;
tsan) tsan_stage ;;
fuzz) fuzz_stage ;;
all)
    asan_stage
    tsan_stage
    fuzz_stage
    ;;
*)
    echo "usage: $0 [asan|tsan|fuzz|all]" >&2
    exit 2
    ;;
esac
stage "checked stages passed"
