#!/usr/bin/env bash
# The layer rules of the tree, checked on its include lines alone (no build needed). Run from the
# repository root; prints every offending file:line and fails when there is one.
#
#   platform/   includes only platform/. Its tests may also include the shared test fixtures:
#               tests/support/ (the log capture) and tools/servers/ (the local servers).
#   base/       includes only base/ and platform/ (its tests also tests/support/).
#   subsystems  (every other top-level folder with a CMakeLists.txt, apart from app/, host/,
#               tools/, tests/ and bench/) include only base/, platform/ and the subsystems:
#               never app/. app/ may include the subsystems and itself as well. Tests under a
#               subsystem's or app/'s tests/ may include anything: they run the composed client.
#   Lua binding Only a binding file (<name>_lua.cpp, and a folder's class list
#               <name>_lua_classes.{h,cpp}) includes the binding layer platform/lua/ or the Lua
#               runtime lua/. The exceptions are the subsystems whose job is Lua: lua/ itself and
#               the network manager's delivery (net/network_manager.{h,cpp}); app/, which composes
#               the Lua runtime, may include lua/ but not platform/lua/. A header may include
#               platform/lua/class_info.h only to declare its Lua surface (LuaClassOf).
set -euo pipefail
cd "$(dirname "$0")/.."

readonly kNotSubsystems=" platform base app host tools tests bench "
failures=0

report() {  # file line included-path message
  printf '%s:%s: %s (#include "%s")\n' "$1" "$2" "$4" "$3" >&2
  failures=$((failures + 1))
}

# file:line:path for every quoted include of the C++ sources under the folders.
includes() {
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" |
    sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2:\3/'
}

is_test() { [[ $1 == */tests/* ]]; }
is_binding() { [[ $1 == *_lua.cpp || $1 == *_lua_classes.h || $1 == *_lua_classes.cpp ]]; }
# Sets `top` to the top-level folder an include names; empty for a header outside the tree's
# folders (a library's, a generated one).
folder_of() {
  top=${1%%/*}
  if [[ $1 != */* || ! -d $top ]]; then top=""; fi
}

subsystems=()
for dir in */; do
  dir=${dir%/}
  if [[ -f $dir/CMakeLists.txt && $kNotSubsystems != *" $dir "* ]]; then subsystems+=("$dir"); fi
done
is_subsystem() { [[ " ${subsystems[*]} " == *" $1 "* ]]; }

# platform/ and base/: nothing above them.
check_lower_layer() {  # layer allowed-folders...
  local layer=$1
  shift
  local allowed=" $* "
  while IFS=: read -r file line path; do
    local top
    folder_of "$path"
    if [[ -z $top || $allowed == *" $top "* ]]; then continue; fi
    if is_test "$file" && [[ $path == tests/support/* || ($layer == platform && $path == tools/servers/*) ]]; then continue; fi
    report "$file" "$line" "$path" "$layer/ includes a header above it ($top/)"
  done < <(includes "$layer")
}

# The framework: no subsystem includes app/, nothing includes the executables' folders.
check_framework() {  # folder
  local folder=$1
  while IFS=: read -r file line path; do
    local top
    folder_of "$path"
    if [[ -z $top ]] || is_test "$file"; then continue; fi
    if [[ $top == platform || $top == base ]] || is_subsystem "$top"; then continue; fi
    if [[ $top == app && $folder == app ]]; then continue; fi
    report "$file" "$line" "$path" "$folder/ includes $top/, which sits above it"
  done < <(includes "$folder")
}

check_binding() {  # folder
  local folder=$1
  while IFS=: read -r file line path; do
    if is_test "$file" || is_binding "$file" || [[ $file == net/network_manager.* ]]; then continue; fi
    if [[ $path == platform/lua/class_info.h ]]; then
      if [[ $file == *.h ]] && grep -q 'lua::ClassInfo&' "$file"; then continue; fi
      report "$file" "$line" "$path" "only a header declaring its class's Lua surface includes class_info.h"
    elif [[ $path == platform/lua/* ]]; then
      report "$file" "$line" "$path" "the Lua binding layer is included outside a binding file"
    elif [[ $path == lua/* && $folder != app ]]; then
      report "$file" "$line" "$path" "the Lua runtime is included outside a binding file"
    fi
  done < <(includes "$folder")
}

check_lower_layer platform platform
check_lower_layer base base platform
for folder in "${subsystems[@]}" app; do
  check_framework "$folder"
  if [[ $folder != lua ]]; then check_binding "$folder"; fi
done

if ((failures > 0)); then
  echo "check-layers: $failures include(s) break the layer rules (see scripts/check-layers.sh)" >&2
  exit 1
fi
echo "check-layers: the layers hold (platform, base, ${subsystems[*]}, app)"
