# Settings of every source of the web build, included by the top
# CMakeLists.txt before any target: the game's exceptions carry its errors;
# before every source come the library pieces this compiler's C++ library
# lacks (compat/std_compat.h).
add_compile_options(-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/compat/std_compat.h)

# nlohmann/json (header-only, from Debian) for the run's outcome and state
# dump, seen through a folder that holds it alone rather than all of
# /usr/include.
find_path(VELMOR_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VELMOR_WEB_HEADERS ${CMAKE_BINARY_DIR}/web_headers)
file(MAKE_DIRECTORY ${VELMOR_WEB_HEADERS})
file(CREATE_LINK ${VELMOR_NLOHMANN_DIR}/nlohmann ${VELMOR_WEB_HEADERS}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VELMOR_WEB_HEADERS})

# The page is downloaded at every first visit: its code is built for size
# (the game waits for keys, and its steps take well under a millisecond
# either way).
add_compile_options(-Oz)
add_link_options(-Oz)
