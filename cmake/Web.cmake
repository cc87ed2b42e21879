# The web build (emscripten): the same engine and game sources, the libraries from
# scripts/web-deps (SNIP_WEB_PREFIX), the desktop's SDL code for drawing, sound and
# input, and platform/web for the page's frame loop and web requests.
# Configured by `make web`; not part of the desktop build.
if(NOT SNIP_WEB_PREFIX)
  message(FATAL_ERROR "SNIP_WEB_PREFIX: the folder scripts/web-deps built the libraries into")
endif()
set(P ${SNIP_WEB_PREFIX})
# emscripten links with its own wasm-ld: no desktop linker choice.
set_property(DIRECTORY PROPERTY LINK_OPTIONS "")

# Exceptions on: the dispatcher keeps one try block per callback. These are the
# JavaScript-based ones: every call that may throw goes through a JavaScript wrapper.
# WebAssembly's own (-fwasm-exceptions) link with this emscripten, but then the
# scenes' start routines never run (the first scene stays empty).
add_compile_options(-fexceptions)
# C++20 coroutines through <experimental/coroutine> (engine/core/Coroutine.h) are
# noted as deprecated by this compiler on every use.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS src/engine/*.cpp)
# Web requests go through the browser (platform/web), not libcurl.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/engine/net/Http\\.cpp$")
add_library(snip_engine STATIC ${ENGINE_SOURCES} src/platform/web/WebHttp.cpp)
target_include_directories(snip_engine PUBLIC src ${P}/include ${P}/include/SDL2)
target_link_libraries(snip_engine PUBLIC ${P}/lib/libbox2d.a ${P}/lib/libsqlite3.a ${P}/lib/libcrypto.a)

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  src/play/*.cpp src/rope/*.cpp src/objects/*.cpp src/framework/*.cpp
  src/online/*.cpp src/ads/*.cpp src/promo/*.cpp src/game/*.cpp src/samples/*.cpp)
add_library(snip_game STATIC ${GAME_SOURCES})
target_link_libraries(snip_game PUBLIC snip_engine)

file(GLOB SDL_SOURCES CONFIGURE_DEPENDS src/platform/sdl/*.cpp)
# The desktop's window loop and desktop services stay on the desktop.
list(FILTER SDL_SOURCES EXCLUDE REGEX "/(WindowLoop|DesktopServices)\\.cpp$")
add_library(snip_sdl STATIC ${SDL_SOURCES} src/platform/web/WebLoop.cpp)
target_link_libraries(snip_sdl PUBLIC snip_engine
  ${P}/lib/libSDL2_image.a ${P}/lib/libSDL2_ttf.a ${P}/lib/libSDL2_mixer.a ${P}/lib/libSDL2.a
  ${P}/lib/libvorbisfile.a ${P}/lib/libvorbis.a ${P}/lib/libogg.a
  ${P}/lib/libfreetype.a ${P}/lib/libpng16.a ${P}/lib/libz.a)

add_executable(snipsnack src/main.cpp)
target_link_libraries(snipsnack PRIVATE snip_game snip_sdl)
set_target_properties(snipsnack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")

# The game's data folder and the label font, preloaded into the page's file system
# at the paths the program looks for them.
set(SNIP_WEB_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
target_link_options(snipsnack PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sFETCH=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # SDL's sound code calls library helpers of emscripten's (named in a file: the
  # names start with a dollar sign).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${SNIP_WEB_FONT}@${SNIP_WEB_FONT}"
  "SHELL:--exclude-file */solutions/*")
set_property(TARGET snipsnack APPEND PROPERTY LINK_DEPENDS ${SNIP_WEB_FONT})
