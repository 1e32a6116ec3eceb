#!/usr/bin/env bash
# The crash drills at many points. In process: a real update in a child process is killed with
# SIGKILL after a random number of files or at a random move of the installation, and every next
# launch must find one whole version. Against the whole player: the hot update of the demo
# content in ashen-client is killed at points spread over it, and the next launch on the same
# document folder must install every listed file whole and enter the game.
# Usage: scripts/crash-soak.sh [points] [seed] [player points]
#   (defaults: 200 in-process points, a time-based seed, 20 player points)
set -euo pipefail
cd "$(dirname "$0")/.."
points="${1:-200}"
seed="${2:-$(date +%s)}"
player_points="${3:-20}"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target hotupdate_tests kill_drill_tests -j "$(nproc)"
echo "crash soak: $points random kill points in process, $player_points in the player, seed $seed"
ASHEN_CRASH_SOAK_POINTS="$points" ASHEN_CRASH_SOAK_SEED="$seed" \
  ./build/default/hotupdate/hotupdate_tests --gtest_filter='CrashDrillTest.*'
ASHEN_KILL_DRILL_POINTS="$player_points" ASHEN_KILL_DRILL_SEED="$seed" \
  ./build/default/tests/kill_drill_tests
