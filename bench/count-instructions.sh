#!/usr/bin/env bash
# Counts the instructions of the model's open against the floor's (pugixml parsing and writing each file), each
# after a warm-up, under callgrind: the count does not move with the machine's load. One line per project.
# Usage: bench/count-instructions.sh [BENCH_PROGRAM] PROJECT_FOLDER...   (copies go to /dev/shm)
set -euo pipefail
bench=build/bench/glossmill_bench
if [ $# -gt 0 ] && [ -x "$1" ] && [ ! -d "$1" ]; then bench=$1; shift; fi
scratch=$(mktemp -d /dev/shm/glossmill-count.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
count() { # side project
  rm -rf "$scratch/p" && cp -r "$2" "$scratch/p"
  valgrind --tool=callgrind --toggle-collect='Bench::CountedOpen*' --callgrind-out-file="$scratch/out" \
    "$bench" --count-open "$1" "$scratch/p" 2>&1 | sed -n 's/.*Collected : //p'
}
for project in "$@"; do
  model=$(count model "$project")
  floor=$(count floor "$project")
  awk -v n="$(basename "$project")" -v m="$model" -v f="$floor" \
    'BEGIN { printf "%s: model open %d, floor %d instructions: %.2fx\n", n, m, f, m / f }'
done
