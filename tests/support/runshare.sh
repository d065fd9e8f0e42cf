#!/usr/bin/env bash
# Runs one share of a Qt Test executable's cases, so that a long executable runs as several
# CTest entries side by side. Every case (a row of a function's data table, or a function
# without one) goes in turn to the next share: the shares take about as long, and together
# they run every case once, in the order of the source.
# Usage: runshare.sh EXECUTABLE SHARE COUNT  (SHARE counts from 1)
set -euo pipefail
exe=$1 share=$2 count=$3

# One line a case: "Class function" or "Class function tag" (a tag may hold spaces).
listing=$("$exe" -datatags)
cases=()
declare -A seen=()
n=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  rest=${line#* }
  function=${rest%% *}
  if [ "$rest" = "$function" ]; then
    case_name=$function
  else
    case_name="$function:${rest#* }"
  fi
  [ -z "${seen[$case_name]:-}" ] || continue
  seen[$case_name]=1
  if [ $((n % count + 1)) -eq "$share" ]; then
    cases+=("$case_name")
  fi
  n=$((n + 1))
done <<<"$listing"

# Without cases the executable would run all of them.
if [ ${#cases[@]} -eq 0 ]; then
  echo "No case falls to share $share of $count."
  exit 0
fi
exec "$exe" "${cases[@]}"
