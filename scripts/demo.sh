#!/usr/bin/env bash
# The main job: installs what is missing, builds the player and runs it on the demo content.
# Usage: scripts/demo.sh [--fast] [--keep] [player options...]
set -euo pipefail
cd "$(dirname "$0")/.."

fast=()
keep=0
extra=()
for arg in "$@"; do
  case "$arg" in
    --fast) fast=(--fast) ;;
    --keep) keep=1 ;;
    *) extra+=("$arg") ;;
  esac
done

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ashen-client -j "$(nproc)"

documents=$(mktemp -d -t ashen-documents-XXXXXX)
if [[ $keep -eq 0 ]]; then trap 'rm -rf "$documents"' EXIT; fi
echo "Document folder: $documents"
./build/release/host/ashen-client --in-app demo/content --platform Windows --documents "$documents" --quit-after 3 --log-file \
  "${fast[@]}" "${extra[@]}"
echo "Logs: $documents/logs"
