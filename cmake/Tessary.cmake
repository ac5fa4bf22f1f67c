# Helpers shared by the build files.

set(TESSARY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
set(TESSARY_LAYERS "" CACHE INTERNAL "")

# tessary_precompiled_header(<target> <scope>)
# Precompiles src/platform/pch.h for <target>. The header is named by a path relative to the
# build folder, so the precompiled header made from it is the same in every checkout and
# ccache serves it (and every compile that uses it) to a second checkout from the cache.
# <scope> PUBLIC also gives the relative include folder to the targets that use <target>.
function(tessary_precompiled_header target scope)
  file(RELATIVE_PATH folder "${PROJECT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/src/platform")
  target_compile_options(${target} ${scope} "-I${folder}")
  target_precompile_headers(${target} PRIVATE "<pch.h>")
endfunction()

# tessary_layer(<target> <folder> <deps...>)
# Compiles every .cpp below <folder> once, as an object library; the layer's dependencies
# are the layers it may use (the layer rule). tessary_library() then links the objects of
# every layer into one shared library, so a change relinks that library and only the
# programs whose own sources changed. Windows register themselves from static objects: the
# library holds every object file whole, so no registration is dropped. A folder with no
# sources yet becomes an interface library that passes its dependencies on.
function(tessary_layer target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  set(has_cpp FALSE)
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${target} PRIVATE ${TESSARY_WARNINGS})
    target_include_directories(${target} PUBLIC "${PROJECT_BINARY_DIR}/generated")
    if(target STREQUAL "tessary_platform")
      tessary_precompiled_header(${target} PUBLIC)
    else()
      target_precompile_headers(${target} REUSE_FROM tessary_platform)
    endif()
    set(TESSARY_LAYERS "${TESSARY_LAYERS};${target}" CACHE INTERNAL "")
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARGN})
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/generated")
  endif()
endfunction()

# tessary_library(<target>)
# The shared library made of the objects of every layer declared so far.
function(tessary_library target)
  add_library(${target} SHARED)
  foreach(l IN LISTS TESSARY_LAYERS)
    if(l)
      target_link_libraries(${target} PUBLIC ${l})
    endif()
  endforeach()
endfunction()

# Paths of this checkout and build, in one generated header rather than on every compile
# line, so that identical sources in two checkouts compile identically (and share a cache).
function(tessary_build_paths)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/generated/BuildPaths.h" CONTENT "#pragma once
#define TESSARY_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"
#define TESSARY_TEST_DATA_DIR \"${PROJECT_SOURCE_DIR}/tests/data\"
#define TESSARY_TESTS_DIR \"${PROJECT_SOURCE_DIR}/tests\"
#define TESSARY_APP_BINARY \"$<TARGET_FILE:tessary>\"
")
endfunction()
