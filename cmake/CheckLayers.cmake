# Checks the layer rule over the sources of a checkout: a file under src/ may include only
# files of its own folder's layer or of layers built before it, in the order in which
# CMakeLists.txt declares them with tessary_layer(). src/app is above every layer.
#
#   cmake -DROOT=<checkout> -P CheckLayers.cmake
#
# Prints every include of a later layer and fails when there is one.

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

file(READ "${ROOT}/CMakeLists.txt" lists)
string(REGEX MATCHALL "tessary_layer\\([A-Za-z0-9_]+[ \t\r\n]+src/[A-Za-z0-9_/]+" decls "${lists}")
set(folders "")
foreach(d IN LISTS decls)
  string(REGEX REPLACE ".*[ \t\r\n](src/[A-Za-z0-9_/]+)$" "\\1" folder "${d}")
  list(APPEND folders "${folder}")
endforeach()
list(LENGTH folders layer_count)
if(layer_count EQUAL 0)
  message(FATAL_ERROR "CheckLayers: no tessary_layer() in ${ROOT}/CMakeLists.txt")
endif()

# The index of the layer that holds a path below src/ (the longest folder that contains
# it), or layer_count for a path outside every layer (src/app); -1 when not below src/.
function(layer_of path out)
  set(best -1)
  set(best_len 0)
  set(i 0)
  foreach(f IN LISTS folders)
    string(LENGTH "${f}" len)
    string(FIND "${path}" "${f}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best ${i})
      set(best_len ${len})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(best EQUAL -1)
    string(FIND "${path}" "src/" at)
    if(at EQUAL 0)
      set(best ${layer_count})
    endif()
  endif()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
list(SORT sources)
set(violations 0)
foreach(src IN LISTS sources)
  layer_of("${src}" own)
  file(STRINGS "${ROOT}/${src}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    layer_of("src/${target}" theirs)
    # Headers outside src/ (generated ones) belong to no layer.
    if(theirs EQUAL -1 OR theirs EQUAL layer_count OR NOT EXISTS "${ROOT}/src/${target}")
      continue()
    endif()
    if(theirs GREATER own)
      list(GET folders ${theirs} later)
      message("${src} includes later folder ${later}: \"${target}\"")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) of a later layer")
endif()
list(LENGTH sources checked)
message("Layer order kept by ${checked} files")
