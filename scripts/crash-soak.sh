#!/usr/bin/env bash
# The crash drill at many random points: a real update in a child process is killed with SIGKILL
# after a random number of files or at a random move of the installation, and every next launch
# must find one whole version. Usage: scripts/crash-soak.sh [points] [seed]  (default 200, time-based)
set -euo pipefail
cd "$(dirname "$0")/.."
points="${1:-200}"
seed="${2:-$(date +%s)}"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target hotupdate_tests -j "$(nproc)"
echo "crash soak: $points random kill points, seed $seed"
ASHEN_CRASH_SOAK_POINTS="$points" ASHEN_CRASH_SOAK_SEED="$seed" \
  ./build/default/hotupdate/hotupdate_tests --gtest_filter='CrashDrillTest.*'
