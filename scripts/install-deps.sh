#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it installs only what
# is missing. Not root: prints the apt-get command to run instead.
set -euo pipefail

packages=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev curl
  # codecs, storage, digests
  zlib1g-dev libzip-dev libssl-dev openssl nlohmann-json3-dev libstb-dev libsqlite3-dev
  # web, sockets, queues, local servers
  libcurl4-openssl-dev libcpp-httplib-dev libasio-dev libconcurrentqueue-dev
  # Lua and its built-in modules
  liblua5.4-dev lua-cjson-dev lua-lpeg-dev libprotobuf-dev protobuf-compiler
  # maths, 2D physics
  libglm-dev libbox2d-dev
  # the desktop window and the audio device, and a virtual X server for the window's tests
  libsdl2-dev xvfb xauth
  # audio: Ogg Vorbis media (libvorbisfile; libvorbisenc for the tests' files), sox to listen to captured mixes
  libvorbis-dev sox
  # video: FFmpeg's libraries (decoding; the tests encode their clips), the ffmpeg program for the benchmark's baseline
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  # rendering: GL ES 3.0 on EGL, Mesa's drivers (llvmpipe without a GPU)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # the UI's built-in font, which covers Latin and Chinese text
  fonts-wqy-microhei
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

command=(apt-get install -y --no-install-recommends "${missing[@]}")
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && ${command[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${command[@]}"
