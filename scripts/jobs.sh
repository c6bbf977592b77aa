# Sourced by the scripts: job_count prints how many build or test jobs the machine
# carries, its cores limited by its free memory at about 2 GB a job (a compile of the
# sanitized build takes that much), never fewer than one. An argument names the meminfo
# file to read instead of /proc/meminfo; ORV_JOBS, when set, is taken as it is (a shared
# machine's own bound).
job_count() {
  local meminfo=${1:-/proc/meminfo} cores kb by_memory
  if [ -n "${ORV_JOBS:-}" ]; then
    echo "$ORV_JOBS"
    return
  fi
  cores=$(nproc)
  kb=$(awk '$1 == "MemAvailable:" { print $2 }' "$meminfo" 2>/dev/null || true)
  if [ -z "$kb" ]; then
    echo "$cores"
    return
  fi
  by_memory=$((kb / (2 * 1024 * 1024)))
  if [ "$by_memory" -lt 1 ]; then by_memory=1; fi
  if [ "$by_memory" -lt "$cores" ]; then echo "$by_memory"; else echo "$cores"; fi
}
