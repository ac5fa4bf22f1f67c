# Helpers shared by the build files.

set(TESSARY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
set(TESSARY_LAYERS "" CACHE INTERNAL "")

# tessary_layer(<target> <folder> <deps...>)
# Compiles every .cpp below <folder> once, as an object library. Windows register
# themselves from static objects, so executables link the objects of every layer
# (tessary_link_layers) and no registration is dropped by the linker. A folder with no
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
      target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/platform/pch.h")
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

# Links the objects of every layer into an executable.
function(tessary_link_layers target)
  foreach(l IN LISTS TESSARY_LAYERS)
    if(l)
      target_link_libraries(${target} PRIVATE ${l})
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
