# Compile settings of every source of the web build, included by the top
# CMakeLists.txt before any target: the game's exceptions carry its errors;
# before every source come the library pieces this compiler's C++ library
# lacks (compat/std_compat.h).
add_compile_options(-fexceptions -include ${CMAKE_CURRENT_LIST_DIR}/compat/std_compat.h)
