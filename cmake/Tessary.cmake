# Helpers shared by the build files.

set(TESSARY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
set(TESSARY_LAYERS "" CACHE INTERNAL "")

# Unity builds: the sources of a target are compiled in batches of this many files, each
# batch one translation unit that parses the Qt and standard headers once. 0 compiles every
# file alone.
set(TESSARY_UNITY_BATCH 8 CACHE STRING "Source files per unity translation unit (0: none)")

# tessary_unity(<target>)
# Replaces the target's .cpp files by batch files that include them. The batch files name
# the sources by paths relative to the build folder, so two checkouts make identical batch
# files and ccache serves one checkout's compiles to the other. A batch file is rewritten
# only when its list changes.
function(tessary_unity target)
  if(TESSARY_UNITY_BATCH LESS 2)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(cpps "")
  foreach(s IN LISTS sources)
    if(s MATCHES "\\.cpp$")
      list(APPEND cpps "${s}")
    endif()
  endforeach()
  list(LENGTH cpps count)
  if(count LESS 2)
    return()
  endif()
  set(folder "${PROJECT_BINARY_DIR}/unity/${target}")
  set(batch 0)
  set(in_batch 0)
  set(content "")
  set(made "")
  foreach(s IN LISTS cpps)
    file(RELATIVE_PATH rel "${folder}" "${s}")
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL TESSARY_UNITY_BATCH)
      file(CONFIGURE OUTPUT "${folder}/batch_${batch}.cpp" CONTENT "${content}" @ONLY)
      list(APPEND made "${folder}/batch_${batch}.cpp")
      math(EXPR batch "${batch} + 1")
      set(in_batch 0)
      set(content "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    file(CONFIGURE OUTPUT "${folder}/batch_${batch}.cpp" CONTENT "${content}" @ONLY)
    list(APPEND made "${folder}/batch_${batch}.cpp")
  endif()
  set_source_files_properties(${cpps} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  # A class built on a type of an anonymous namespace is fine in a source file; GCC warns
  # when the source file is included, as it is by a batch.
  set_source_files_properties(${made} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
  target_sources(${target} PRIVATE ${made})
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
    tessary_unity(${target})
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
