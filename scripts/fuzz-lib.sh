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
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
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
