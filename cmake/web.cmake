# The web build (emcmake cmake, Debian's Emscripten): the same layers from the same sources,
# with the platform seams of a page in place of the desktop ones:
#   engine/web/   fetch() transport, the shipped font chain, browser storage, the page's loop
#   app/web/      the page (index.html), its main and its probe for browser tests
# The libraries come from scripts/web-deps (Debian's source packages), found through
# CMAKE_PREFIX_PATH; TESSARO_WEB_ASSETS is the staged content (layouts, tables, generated
# art, subset fonts) packed into the page's data file. scripts/web drives all of it.
set(TESSARO_WEB_ASSETS "" CACHE PATH "Staged content for the page (scripts/web makes it)")
if(NOT TESSARO_WEB_ASSETS)
  message(FATAL_ERROR "TESSARO_WEB_ASSETS is not set: build the page with scripts/web")
endif()

# Emscripten puts its own old SDL headers on the system include path: ours must come first.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Debian's Emscripten runs its JavaScript optimiser with the node on PATH, which finds
# Debian's acorn only through Debian's node path.
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=/usr/share/nodejs")

# Libraries from the web-deps prefixes (static archives, headers), looked up at each configure
# (not cached): a library built anew lands in a prefix of another name.
function(tessaro_web_lib target lib)
  unset(${target}_LIB CACHE)
  find_library(${target}_LIB NAMES ${lib} REQUIRED NO_CACHE)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${${target}_LIB}")
  foreach(dir ${ARGN})
    unset(${target}_${dir}_INC CACHE)
    find_path(${target}_${dir}_INC NAMES ${dir} PATH_SUFFIXES include include/SDL2 include/freetype2
              include/harfbuzz REQUIRED NO_CACHE)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${${target}_${dir}_INC}")
  endforeach()
endfunction()
tessaro_web_lib(web_sdl2 SDL2 SDL.h)
tessaro_web_lib(web_sdl2_ttf SDL2_ttf SDL_ttf.h)
tessaro_web_lib(web_sdl2_mixer SDL2_mixer SDL_mixer.h)
tessaro_web_lib(web_freetype freetype ft2build.h)
tessaro_web_lib(web_harfbuzz harfbuzz hb.h)
tessaro_web_lib(web_icuuc icuuc unicode/ucasemap.h)
tessaro_web_lib(web_zlib z zlib.h)
tessaro_web_lib(web_png png16 png.h)
target_link_libraries(web_png INTERFACE web_zlib)
target_link_libraries(web_sdl2_ttf INTERFACE web_harfbuzz web_freetype web_sdl2)
target_link_libraries(web_sdl2_mixer INTERFACE web_sdl2)
target_link_libraries(web_harfbuzz INTERFACE web_freetype)
target_link_libraries(web_freetype INTERFACE web_zlib)
# Header-only libraries come from the build machine's Debian packages, one folder each, so
# no other host header can shadow the page's C library.
set(web_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "${web_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

# Exceptions are caught in a few places (layouts, configuration, the settings reader).
set(web_flags -fexceptions)
add_compile_options(${web_flags} -Wall -Wextra -Wno-deprecated-experimental-coroutine)
set_source_files_properties("${CMAKE_SOURCE_DIR}/engine/web/stb_image_write.cpp" PROPERTIES COMPILE_OPTIONS -w)
add_link_options(${web_flags})

# The layers. The desktop's platform files are swapped for their web seams; the reference
# server and what only a desktop run needs (embedded server, instance lock, --scene record
# loading, autoplay and its demo) are not part of the page.
set(web_desktop_only
  engine/curl_transport.cpp engine/font_chain.cpp engine/default_transport.cpp
  engine/open_url.cpp
)
set(web_sources "")
foreach(layer common engine state play persist frontend services)
  file(GLOB layer_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${layer}/*.cpp")
  list(APPEND web_sources ${layer_sources})
endforeach()
file(GLOB engine_web_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/web/*.cpp")
list(APPEND web_sources ${engine_web_sources})
foreach(f ${web_desktop_only})
  list(REMOVE_ITEM web_sources "${CMAKE_SOURCE_DIR}/${f}")
endforeach()

add_library(tessaro_web_game STATIC ${web_sources} "${CMAKE_SOURCE_DIR}/app/scene_registry.cpp"
            "${CMAKE_SOURCE_DIR}/app/demo.cpp")
target_include_directories(tessaro_web_game PUBLIC "${CMAKE_SOURCE_DIR}" "${web_headers}"
                           "${web_headers}/stb")
target_compile_definitions(tessaro_web_game PRIVATE TESSARO_VERSION="${PROJECT_VERSION}"
  TESSARO_DEFAULT_CONTENT_DIR="/content" TESSARO_DEFAULT_GENERATED_DIR="/generated"
  TESSARO_BUILD_DIR="/nonexistent" TESSARO_BIN_TO_DATA="../share/tessaro")
target_link_libraries(tessaro_web_game PUBLIC web_sdl2_ttf web_sdl2_mixer web_sdl2 web_icuuc web_png)

# What SDL's audio and timers call in Emscripten's library (a file: the names start with "$").
file(WRITE "${CMAKE_BINARY_DIR}/library_funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The page's program: tessaro.js + tessaro.wasm + tessaro.data (the staged content).
add_executable(tessaro "${CMAKE_SOURCE_DIR}/app/web/main.cpp" "${CMAKE_SOURCE_DIR}/app/web/probe.cpp")
set_target_properties(tessaro PROPERTIES SUFFIX ".js")
target_link_libraries(tessaro PRIVATE tessaro_web_game)
target_link_options(tessaro PRIVATE
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s FORCE_FILESYSTEM=1" "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s MODULARIZE=0"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall']"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free','_tessaro_probe_scene','_tessaro_probe_object','_tessaro_probe_frames','_tessaro_probe_wrap']"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json"
  "SHELL:-s ENVIRONMENT=web" "SHELL:-s MIN_WEBGL_VERSION=1" "SHELL:-s MAX_WEBGL_VERSION=2"
  -lidbfs.js -lGL
  "SHELL:--preload-file ${TESSARO_WEB_ASSETS}/content@/content"
  "SHELL:--preload-file ${TESSARO_WEB_ASSETS}/generated@/generated"
  "SHELL:--preload-file ${TESSARO_WEB_ASSETS}/icu@/icu")
# The data file is made at link time: a changed asset links again.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${TESSARO_WEB_ASSETS}/*")
set_property(TARGET tessaro APPEND PROPERTY LINK_DEPENDS ${web_asset_files})
