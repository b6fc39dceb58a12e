#!/bin/sh
# Runs the libFuzzer targets built into <build>/fuzz, each on one core, for
# the given number of seconds (default 600), starting from the seed corpus.
# New inputs go to <build>/fuzz/corpus-<target>; a crash leaves its input
# in <build>/fuzz/ (crash-*), to be added to corpus/<target> once mended.
#   tests/fuzz/run.sh build 600
set -eu
build=${1:-build}
seconds=${2:-600}
here=$(cd "$(dirname "$0")" && pwd)
fuzz=$(cd "$build/fuzz" && pwd)
for t in arquivo_backup mime; do
  mkdir -p "$fuzz/corpus-$t"
  (cd "$fuzz" && ASAN_OPTIONS=detect_leaks=1 "./fuzz_$t" -max_total_time="$seconds" -max_len=8192 \
      -rss_limit_mb=2048 -print_final_stats=1 "corpus-$t" "$here/corpus/$t" > "$fuzz/fuzz_$t.log" 2>&1) &
done
wait
tail -n 20 "$fuzz"/fuzz_*.log
