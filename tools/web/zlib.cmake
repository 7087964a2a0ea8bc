# zlib for the web build: the static library and its two headers. The Debian source drops
# win32/, which zlib's own CMake file needs even when it builds no Windows resource.
cmake_minimum_required(VERSION 3.16)
project(zlib_static C)
file(GLOB zlib_sources "${ZLIB_SOURCE}/*.c")
list(FILTER zlib_sources EXCLUDE REGEX "/(example|minigzip)[^/]*\\.c$")
add_library(z STATIC ${zlib_sources})
target_include_directories(z PRIVATE "${ZLIB_SOURCE}")
target_compile_definitions(z PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
install(TARGETS z ARCHIVE DESTINATION lib)
install(FILES "${ZLIB_SOURCE}/zlib.h" "${ZLIB_SOURCE}/zconf.h" DESTINATION include)
