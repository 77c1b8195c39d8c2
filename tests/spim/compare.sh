#!/usr/bin/env bash
# Runs one program under spim and under velmar-run with the same standard
# input and compares what they print.
#   compare.sh VELMAR_RUN PROGRAM.s WORK_DIR
set -euo pipefail
velmar_run=$1
program=$2
work=$3
name=$(basename "$program" .s)
input="${program%.s}.in"
[[ -f "$input" ]] || input=/dev/null

rm -rf "$work"
mkdir -p "$work"
# The Assembler writes its listing and object beside the source.
cp "$program" "$work/$name.s"

# spim prints a banner that ends with the line naming its exception handler.
spim -quiet -file "$work/$name.s" < "$input" > "$work/spim.raw"
sed '1,/^Loaded: /d' "$work/spim.raw" > "$work/spim.out"
if [[ ! -s "$work/spim.out" ]]; then
    echo "$name: spim printed nothing; the program is not in the shared syntax" >&2
    exit 1
fi

status=0
"$velmar_run" --max-steps 100000000 "$work/$name.s" < "$input" > "$work/velmar.out" || status=$?
if [[ $status -ne 0 ]]; then
    echo "velmar-run ended with status $status" >&2
    exit 1
fi
if ! diff -u "$work/spim.out" "$work/velmar.out"; then
    echo "$name: the outputs differ (spim first)" >&2
    exit 1
fi
