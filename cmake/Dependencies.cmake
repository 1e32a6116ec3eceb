# Every outside library the project uses, found once here as an imported target.
# Each comes from a Debian package listed in scripts/install-deps.sh.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
# Debian's Box2D is the 2.4 API.
find_package(box2d REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(Protobuf REQUIRED)
pkg_check_modules(LUA REQUIRED lua5.4-c++)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# GL ES 3.0 through EGL (libglvnd's dispatch libraries; Mesa supplies the drivers).
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)

# Header-only libraries without a CMake package of their own.
add_library(ac_asio INTERFACE)
target_compile_definitions(ac_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(ac_asio INTERFACE Threads::Threads)

# Debian's cpp-httplib is a compiled library beside its header.
find_library(CPP_HTTPLIB_LIB NAMES cpp-httplib REQUIRED)
add_library(ac_httplib INTERFACE)
target_compile_definitions(ac_httplib INTERFACE CPPHTTPLIB_OPENSSL_SUPPORT)
target_link_libraries(ac_httplib INTERFACE ${CPP_HTTPLIB_LIB} OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

add_library(ac_concurrentqueue INTERFACE)
target_include_directories(ac_concurrentqueue SYSTEM INTERFACE /usr/include/concurrentqueue)

add_library(ac_stb INTERFACE)
target_include_directories(ac_stb SYSTEM INTERFACE /usr/include/stb)

# Lua 5.4 built as C++, so a Lua error unwinds C++ frames, and the two Lua C modules that
# Debian ships as static libraries built against it. Lua is linked statically: its API calls
# then skip the shared library's indirection, which makes the pb benchmarks 4 to 14 % faster.
add_library(ac_lua INTERFACE)
find_library(LUA_STATIC_LIB NAMES liblua5.4-c++.a REQUIRED)
target_link_libraries(ac_lua INTERFACE ${LUA_STATIC_LIB} ${CMAKE_DL_LIBS} m)
# As a system directory, so the C API's cast-heavy macros do not trip our warning list.
target_include_directories(ac_lua SYSTEM INTERFACE ${LUA_INCLUDE_DIRS})
find_library(LUA_CJSON_LIB NAMES liblua5.4-cjson.a REQUIRED)
find_library(LUA_LPEG_LIB NAMES liblua5.4-lpeg.a REQUIRED)

# Audio: the SDL2 device for playback, libvorbisfile for Ogg Vorbis media (libvorbisenc only
# for the tests that make Ogg files).
find_package(SDL2 REQUIRED)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)

# Video: FFmpeg's demuxers, decoders and scaler (libavcodec's encoders make the tests' clips).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
