#!/usr/bin/env bash
# The job bound of the scripts: free memory at 2 GB a job caps the cores, at least one.
set -uo pipefail
. "$1"
unset ORV_JOBS
fail() { echo "FAIL: $*"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cores=$(nproc)
meminfo() { printf 'MemTotal:       99999999 kB\nMemFree:         1000 kB\nMemAvailable:   %s kB\n' "$1" >"$dir/meminfo"; }

meminfo 1000000
[ "$(job_count "$dir/meminfo")" = 1 ] || fail "under 2 GB free gives $(job_count "$dir/meminfo"), not 1"
meminfo 4300000
want=$((cores < 2 ? cores : 2))
[ "$(job_count "$dir/meminfo")" = "$want" ] || fail "4.1 GB free gives $(job_count "$dir/meminfo"), not $want"
meminfo 999999999
[ "$(job_count "$dir/meminfo")" = "$cores" ] || fail "ample memory gives $(job_count "$dir/meminfo"), not $cores"
printf 'MemTotal: 1 kB\n' >"$dir/meminfo"
[ "$(job_count "$dir/meminfo")" = "$cores" ] || fail "without MemAvailable: $(job_count "$dir/meminfo"), not $cores"
echo "job bound ok"
