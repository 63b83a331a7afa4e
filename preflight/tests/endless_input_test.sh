#!/usr/bin/env bash
# Sources that never end stop past 1 GiB or 100 million lines, with a
# clear message and exit code 1.
# usage: endless_input_test.sh VISOR_INSPECT
set -u
exe=$1
failures=0
passes=0
# expect_stop PATTERN COMMAND...: COMMAND's output piped into the tool.
expect_stop() {
  local pattern=$1
  shift
  local report status
  report=$("$@" 2>/dev/null | "$exe" - 2>&1)
  status=$?
  if [[ $status -eq 1 ]] && grep -Eq -- "$pattern" <<<"$report"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $* | visor-inspect - -> exit $status, lacks /$pattern/"
    sed 's/^/  /' <<<"$report"
    failures=$((failures + 1))
  fi
}
expect_stop '^error: TOO LARGE: more than 1 GiB, .*reading stopped in line 1$' tr '\0' ' ' </dev/zero
expect_stop '^error: TOO LARGE: more than 100000000 lines, .*reading stopped in line 100000001$' yes G90
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
