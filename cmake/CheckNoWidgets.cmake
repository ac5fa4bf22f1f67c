# Checks that no file under a widget-free folder reaches a widget header, directly or through
# the headers it includes: a Qt Widgets header (one that lives in the QtWidgets include
# folder, e.g. <QWidget>, <QDialog>, <QtWidgets/QLabel>) or a header of ours that includes one.
#
#   cmake -DROOT=<checkout> -DFOLDER=src/orders/core -DWIDGETS_DIR=<QtWidgets include folder>
#         -P CheckNoWidgets.cmake
#
# Prints every file that reaches one, with the include that leads there, and fails when
# there is one.

cmake_minimum_required(VERSION 3.25)

foreach(v ROOT FOLDER WIDGETS_DIR)
  if(NOT ${v})
    message(FATAL_ERROR "CheckNoWidgets: ${v} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${WIDGETS_DIR}")
  message(FATAL_ERROR "CheckNoWidgets: no folder ${WIDGETS_DIR}")
endif()

# The widget header a file reaches, as "<header> (through <first include>)", or "".
function(widget_reached file out)
  set(queue "${file}")
  set(seen "${file}")
  set(first_of_${file} "")
  while(queue)
    list(POP_FRONT queue current)
    file(STRINGS "${current}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" target "${line}")
      set(via "${first_of_${current}}")
      if(via STREQUAL "")
        set(via "${target}")
      endif()
      string(REGEX REPLACE "^QtWidgets/" "" bare "${target}")
      if(NOT bare MATCHES "/" AND EXISTS "${WIDGETS_DIR}/${bare}" AND NOT IS_DIRECTORY "${WIDGETS_DIR}/${bare}")
        set(${out} "${target} (through ${via})" PARENT_SCOPE)
        return()
      endif()
      if(target STREQUAL "QtWidgets")
        set(${out} "${target} (through ${via})" PARENT_SCOPE)
        return()
      endif()
      set(path "${ROOT}/src/${target}")
      if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}" AND NOT path IN_LIST seen)
        list(APPEND seen "${path}")
        list(APPEND queue "${path}")
        set(first_of_${path} "${via}")
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${FOLDER}/*.h" "${ROOT}/${FOLDER}/*.cpp")
list(SORT sources)
if(NOT sources)
  message(FATAL_ERROR "CheckNoWidgets: no sources under ${ROOT}/${FOLDER}")
endif()
set(violations 0)
foreach(src IN LISTS sources)
  widget_reached("${ROOT}/${src}" reached)
  if(reached)
    message("${src} includes a widget header: ${reached}")
    math(EXPR violations "${violations} + 1")
  endif()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} file(s) under ${FOLDER} reach a widget header")
endif()
list(LENGTH sources checked)
message("No widget header in ${checked} files under ${FOLDER}")
