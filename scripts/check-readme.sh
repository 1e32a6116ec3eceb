#!/usr/bin/env bash
# The README's command blocks, as a newcomer meets them: checked in order, then run.
#
#   Every fence names what it holds: ```sh for commands, ```text or ```json for a file's format.
#   An unnamed fence fails the check, so a new command block cannot slip past it.
#   Check (every sh block, in the README's order): a program or folder under build/<preset>/ is
#   only used after `cmake --preset <preset>` and `cmake --build --preset <preset>` came, in that
#   order, in the same block or an earlier one.
#   Run (unless --check-only): each sh block in a fresh bash (-euo pipefail) from the repository
#   root, one after the other; the builds they start are the tree's own, so a built release tree
#   makes them no-ops. A block that configures another preset (fuzz: clang and minutes of
#   fuzzing; package: a build of its own and an installation) is only checked.
#
# Usage: scripts/check-readme.sh [--check-only]   (CI runs it after the release build)
set -euo pipefail
cd "$(dirname "$0")/.."

readonly readme=README.md
check_only=false
if [[ "${1:-}" == "--check-only" ]]; then check_only=true; fi

failures=0
fail() {  # line message
  printf '%s:%s: %s\n' "$readme" "$1" "$2" >&2
  failures=$((failures + 1))
}

# The blocks: starts[i] is the line after the opening fence, tags[i] its name, bodies[i] the text.
starts=()
tags=()
bodies=()
in_block=false
line_number=0
while IFS= read -r line || [[ -n $line ]]; do
  line_number=$((line_number + 1))
  if [[ $line == '```'* ]]; then
    if $in_block; then
      in_block=false
      bodies+=("$body")
      continue
    fi
    in_block=true
    body=""
    tag=${line#'```'}
    [[ -n $tag ]] || fail "$line_number" "a fence without a name (sh for commands, text or json for a format)"
    starts+=($((line_number + 1)))
    tags+=("$tag")
    continue
  fi
  if $in_block; then body+="$line"$'\n'; fi
done <"$readme"
$in_block && fail "$line_number" "a fence that is never closed"

configured=" "
built=" "
check_block() {  # index
  local number=$((starts[$1] - 1)) line preset
  while IFS= read -r line; do
    number=$((number + 1))
    line=${line%%#*}
    while [[ $line =~ cmake\ --preset\ ([a-z]+) ]]; do
      configured+="${BASH_REMATCH[1]} "
      line=${line/cmake --preset ${BASH_REMATCH[1]}/}
    done
    while [[ $line =~ cmake\ --build\ --preset\ ([a-z]+) ]]; do
      preset=${BASH_REMATCH[1]}
      [[ $configured == *" $preset "* ]] || fail "$number" "cmake --build --preset $preset before cmake --preset $preset"
      built+="$preset "
      line=${line/cmake --build --preset $preset/}
    done
    while [[ $line =~ build/([a-z]+)/ ]]; do
      preset=${BASH_REMATCH[1]}
      [[ $built == *" $preset "* ]] || fail "$number" "build/$preset/ is used before the $preset preset was built"
      line=${line/build\/$preset\//}
    done
  done <<<"${bodies[$1]}"
}

# Whether every preset the block configures is the release one.
runs_cheaply() {  # body
  local rest=$1
  while [[ $rest =~ cmake\ --preset\ ([a-z]+) ]]; do
    [[ ${BASH_REMATCH[1]} == release ]] || return 1
    rest=${rest/cmake --preset ${BASH_REMATCH[1]}/}
  done
}

# What the blocks leave in the temporary folder goes with it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_block() {  # index
  local log="$scratch/block.log"
  echo "check-readme: running the block at line ${starts[$1]}"
  if ! TMPDIR="$scratch" bash -euo pipefail -c "${bodies[$1]}" >"$log" 2>&1 </dev/null; then
    fail "${starts[$1]}" "the block fails as written; its last output lines:"
    tail -n 20 "$log" >&2
  fi
}

for i in "${!tags[@]}"; do
  [[ ${tags[$i]} == sh ]] && check_block "$i"
done
if ((failures == 0)) && ! $check_only; then
  for i in "${!tags[@]}"; do
    [[ ${tags[$i]} == sh ]] && runs_cheaply "${bodies[$i]}" || continue
    run_block "$i"
    ((failures == 0)) || break
  done
fi

if ((failures > 0)); then
  echo "check-readme: $failures problem(s)" >&2
  exit 1
fi
echo "check-readme: the README's command blocks hold"
