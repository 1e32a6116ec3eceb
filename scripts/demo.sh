#!/usr/bin/env bash
# The main job: installs what is missing, builds the player and the demo driver, and runs the
# whole launch on the demo content against local servers (tools/demo, `ashen-demo --help`).
# Usage: scripts/demo.sh [--fast] [--keep] [ashen-demo options...]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ashen-demo ashen-client -j "$(nproc)"
exec ./build/release/tools/demo/ashen-demo "$@"
