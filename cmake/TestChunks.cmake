# Registers the cases of one test program with ctest, when ctest starts (the program lists
# its own cases, so the list follows the engines the run has).
#
# TESSARY_TEST_CHUNK (environment) is how many cases of one suite a ctest entry runs in one
# process: 1 (the default) gives one entry a case, named as the case ("Suite.Case"), so that
# `ctest -R` picks cases by name; a larger number saves starting a program for every case of
# a whole-suite run and names an entry "Suite#k" (gtest's output names any case that fails).

# tessary_test_chunks(<program> <working folder> <cache file>)
function(tessary_test_chunks program workdir cache)
  set(chunk 1)
  if(DEFINED ENV{TESSARY_TEST_CHUNK} AND "$ENV{TESSARY_TEST_CHUNK}" MATCHES "^[1-9][0-9]*$")
    set(chunk "$ENV{TESSARY_TEST_CHUNK}")
  endif()
  set(cache "${cache}.${chunk}.cmake")
  if(EXISTS "${cache}" AND "${cache}" IS_NEWER_THAN "${program}" AND "${cache}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("${cache}")
    return()
  endif()

  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    get_filename_component(name "${program}" NAME)
    # An entry that fails and shows why, in place of the cases that could not be listed.
    add_test("${name}_NOT_LISTED" "${program}" --gtest_list_tests)
    return()
  endif()

  set(script "")
  set(suite "")
  set(cases "")
  # Lines: "Suite." then "  Case" (either may end in a "  # ..." comment on parameters).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "  #.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      _tessary_flush_suite()
      set(suite "${CMAKE_MATCH_1}")
      set(cases "")
    elseif(line MATCHES "^  +([^ ]+)$")
      list(APPEND cases "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  _tessary_flush_suite()
  file(WRITE "${cache}" "${script}")
  include("${cache}")
endfunction()

# Appends to `script` the entries of `suite`'s `cases`, `chunk` cases an entry.
macro(_tessary_flush_suite)
  if(NOT suite STREQUAL "" AND cases)
    list(LENGTH cases _count)
    set(_k 0)
    set(_i 0)
    set(_filter "")
    foreach(_case IN LISTS cases)
      if(_filter STREQUAL "")
        set(_filter "${suite}.${_case}")
      else()
        string(APPEND _filter ":${suite}.${_case}")
      endif()
      math(EXPR _i "${_i} + 1")
      if(_i EQUAL chunk OR _i EQUAL _count)
        if(chunk EQUAL 1)
          set(_name "${suite}.${_case}")
          set(_props "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT 300")
        else()
          math(EXPR _k "${_k} + 1")
          set(_name "${suite}#${_k}")
          set(_props "TIMEOUT 900")
        endif()
        string(APPEND script "add_test([==[${_name}]==] [==[${program}]==] [==[--gtest_filter=${_filter}]==])\n"
          "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==] "
          "ENVIRONMENT QT_QPA_PLATFORM=offscreen ${_props})\n")
        set(_filter "")
        math(EXPR _count "${_count} - ${_i}")
        set(_i 0)
      endif()
    endforeach()
  endif()
endmacro()
