# The browser build with Debian's Emscripten (the "web" preset). It works
# offline as installed: its cache is frozen inside the package, so EM_CACHE
# stays unset, and no port (-sUSE_SDL and the like) is used, since those would
# be downloaded. The page draws with the browser's canvas, so nothing of SDL
# is needed.

# nlohmann/json is header-only: the system's headers, through a link in the
# build tree (the compiler's sysroot has only its own).
find_path(TARVIC_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(TARVIC_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${TARVIC_WEB_INCLUDE}")
file(CREATE_LINK "${TARVIC_NLOHMANN_INCLUDE}/nlohmann" "${TARVIC_WEB_INCLUDE}/nlohmann" SYMBOLIC)
add_library(tarvic_nlohmann_json INTERFACE)
target_include_directories(tarvic_nlohmann_json SYSTEM INTERFACE "${TARVIC_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS tarvic_nlohmann_json)

# Single-threaded: a build with threads needs cross-origin isolation headers
# that plain static hosts do not send. The places that use a thread have a
# seam whose browser form works within the frames.
add_library(Threads::Threads INTERFACE IMPORTED)

# Errors the game catches (save-file format, templates) are exceptions; by
# default Emscripten aborts on a throw. "js" is -fexceptions (works in every
# browser), "wasm" is -fwasm-exceptions (smaller and faster, newer browsers).
set(TARVIC_WEB_EXCEPTIONS "wasm" CACHE STRING "Exceptions in the browser build: js or wasm")
set_property(CACHE TARVIC_WEB_EXCEPTIONS PROPERTY STRINGS js wasm)
if(TARVIC_WEB_EXCEPTIONS STREQUAL "wasm")
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
else()
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

# The game's code optimised as one (the system libraries are used as built):
# a mid-game frame is about a third cheaper than without.
add_compile_options(-flto)
add_link_options(-flto)

# Its JavaScript tools run on the installed node with Debian's node modules
# (node-acorn); a node from elsewhere does not look in Debian's folder for them.
if(EXISTS /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=/usr/share/nodejs")
endif()
