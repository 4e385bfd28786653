#!/usr/bin/env bash
# Builds the default preset and runs the plug-in suite's test programs once
# under valgrind's memcheck, several at a time.  Any memcheck error, any
# definite or indirect leak (also in tavisk-host, which the CLI tests start)
# or any failing test fails the step.  Logs go to build/default/valgrind/.
# Usage: scripts/valgrind.sh [parallel jobs, default: the number of cores]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc)}"
bash scripts/setup.sh valgrind
cmake --preset default >/dev/null
cmake --build --preset default

tests=build/default/tests
logs=build/default/valgrind
rm -rf "$logs" && mkdir -p "$logs"
mapfile -t programs < <(find "$tests" -maxdepth 1 -type f -perm -u+x \
  \( -name 'plugin_*' -o -name 'mirror_*' -o -name 'correction_*' -o -name 'help_*' \
     -o -name 'sdk_*' -o -name 'plugins_*' -o -name 'abi_*' -o -name 'core_*' -o -name 'ui_*' \
     -o -name 'image_*' -o -name 'host_*' -o -name 'reliability_*' \) | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $tests"; exit 1; }

# One program under memcheck: its output in NAME.out, one log per process
# (the program and every child it starts) in NAME.PID.log.  Prints the name
# of a program that failed.
run_one() {
  local program="$1" logs="$2" name
  name="$(basename "$program")"
  if ! valgrind --quiet --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
      --trace-children=yes \
      --log-file="$logs/$name.%p.log" "$program" >"$logs/$name.out" 2>&1; then
    echo "$name"
  fi
}
export -f run_one

echo "== memcheck: ${#programs[@]} programs, $jobs at a time"
start=$SECONDS
failed="$(printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs")"
echo "== memcheck took $((SECONDS - start)) s"

# A child that memcheck faulted may leave its parent's test failing only
# indirectly: show every log that has something in it.
status=0
for log in "$logs"/*.log; do
  [ -s "$log" ] || continue
  echo "== $log"; cat "$log"; status=1
done
for name in $failed; do
  echo "== $name FAILED:"; grep -E '^\[  FAILED  \]|: Failure$' "$logs/$name.out" | head -n 20 || true
  status=1
done
[ $status -eq 0 ] && echo "memcheck: clean"
exit $status
