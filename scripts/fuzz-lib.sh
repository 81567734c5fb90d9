# Shared by scripts/test and scripts/fuzz (sourced from the repository root).

# The fuzz targets: one per tests/fuzz/<name>_fuzzer.cpp.
kel_fuzz_targets() {
  local f
  for f in tests/fuzz/*_fuzzer.cpp; do
    f=${f##*/}
    echo "${f%_fuzzer.cpp}"
  done
}

# Configures and builds every fuzz target with clang into build/fuzz.
kel_fuzz_build() {
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEL_WERROR=ON \
    -DKEL_BUILD_FUZZ=ON -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_EXAMPLES=OFF
  local targets=()
  local t
  for t in $(kel_fuzz_targets); do targets+=("kel_fuzz_$t"); done
  cmake --build build/fuzz -j"${KEL_JOBS:-$(nproc)}" --target "${targets[@]}"
}

# Copies a target's regression corpus into a folder, gunzipping .gz inputs
# (libFuzzer reads files as they are).
kel_fuzz_corpus() {
  local target=$1 into=$2 f
  mkdir -p "$into"
  for f in tests/fuzz/corpus/"$target"/*; do
    [ -f "$f" ] || continue
    case "$f" in
      *.gz) gunzip -c "$f" >"$into/$(basename "${f%.gz}")" ;;
      *) cp "$f" "$into"/ ;;
    esac
  done
}

# Runs one fuzz target on a work corpus with the given libFuzzer options;
# on a finding prints the log's end and the artifact, and fails.
kel_fuzz_run() {
  local target=$1 corpus=$2 log=$3
  shift 3
  mkdir -p build/fuzz/artifacts
  if ! build/fuzz/tests/fuzz/kel_fuzz_"$target" "$@" -timeout=30 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/"$target"- "$corpus" >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "Fuzzing $target found a problem; the input is in build/fuzz/artifacts/:" >&2
    ls -l build/fuzz/artifacts >&2
    return 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done |stat::number_of_executed_units|stat::new_units_added)' "$log" || true
}

# Runs every file of every target's regression corpus through the first
# <count> inputs of its fixed list of mutations (the replay driver's --sweep,
# tests/fuzz/replay_main.cpp), with the replay drivers of the given test
# build: every file of every target at once, KEL_JOBS (default: every core)
# at a time. No coverage feedback, so every run of a commit runs the same
# inputs: the digests printed per target and in total show it. Fails on a
# crash, a sanitizer report, a leak, a hang or an input growing beyond 2 GiB,
# leaving that input and its log in <build>/fuzz-sweep/<target>/.
kel_fuzz_sweep() {
  local build=$1 count=$2
  local out=$build/fuzz-sweep t f
  rm -rf "$out"
  mkdir -p "$out"
  # UndefinedBehaviorSanitizer, a runtime of its own with g++, ends the
  # process by abort only when told so: then the driver names the input.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:abort_on_error=1
  local targets
  mapfile -t targets < <(kel_fuzz_targets)
  for t in "${targets[@]}"; do
    if [ ! -x "$build/tests/fuzz/kel_replay_$t" ]; then
      echo "Fuzz target $t has no replay driver in $build (is it in tests/fuzz/CMakeLists.txt?)" >&2
      return 1
    fi
    if ! compgen -G "tests/fuzz/corpus/$t/*" >/dev/null; then
      echo "Fuzz target $t has no corpus in tests/fuzz/corpus/$t/" >&2
      return 1
    fi
    mkdir -p "$out/$t"
  done
  echo "Sweeping every fuzz target's corpus, $count mutations per file (logs: $out/)"
  local start=$SECONDS
  # The largest files first, so that no long run starts last.
  local failed=0
  for t in "${targets[@]}"; do
    for f in tests/fuzz/corpus/"$t"/*; do
      [ -f "$f" ] && printf '%s %s\0' "$(stat -c %s "$f")" "$t/${f##*/}"
    done
  done | sort -z -k1,1 -rn | cut -z -d' ' -f2- |
    xargs -0 -n 1 -P "${KEL_JOBS:-$(nproc)}" bash -c 'kel_fuzz_sweep_one "$@"' _ "$build" "$count" "$out" ||
    failed=1
  if [ "$failed" -ne 0 ]; then
    echo "The fuzz sweep found a problem: see above (the input: $out/<target>/<file>.input)" >&2
    return 1
  fi
  local all=0 files digest inputs
  : >"$out/digests"
  for t in "${targets[@]}"; do
    LC_ALL=C sort "$out/$t"/*.digest >"$out/$t.digests"
    files=$(wc -l <"$out/$t.digests")
    inputs=$(awk '{ n += $2 } END { print n + 0 }' "$out/$t.digests")
    digest=$(sha256sum <"$out/$t.digests" | cut -c1-64)
    all=$((all + inputs))
    printf '  %-28s %3d files %8d inputs  sha256 %s\n' "$t" "$files" "$inputs" "$digest"
    echo "$t $digest" >>"$out/digests"
  done
  printf '  %-28s %3d files %8d inputs  sha256 %s\n' "all" "$(cat "$out"/*.digests | wc -l)" "$all" \
    "$(sha256sum <"$out/digests" | cut -c1-64)"
  echo "Swept in $((SECONDS - start)) s"
}

# One corpus file of one target (<target>/<file>) through the sweep.
kel_fuzz_sweep_one() {
  local build=$1 count=$2 out=$3 item=$4
  local t=${item%%/*} f=${item#*/}
  local log=$out/$t/$f.log
  if ! "$build/tests/fuzz/kel_replay_$t" --sweep tests/fuzz/corpus/"$t" "$f" "$count" "$out/$t/$f" \
      >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "Sweep of fuzz target $t on $f failed (log: $log)" >&2
    return 1
  fi
}
export -f kel_fuzz_sweep_one
