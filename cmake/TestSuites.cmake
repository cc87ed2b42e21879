# Writes one ctest entry per test suite of a Google Test binary (run after each link).
# Each case in its own process spent more time starting processes than testing; one
# process per suite keeps the log per suite and `--gtest_filter` still picks one case.
#   cmake -D TEST_EXE=... -D OUT=... -D WORKDIR=... [-D SPLIT=Suite;...] -P TestSuites.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND "${TEST_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_FILE "${OUT}.list"
  RESULT_VARIABLE rc
  TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TEST_EXE} --gtest_list_tests failed: ${rc}")
endif()

# A parameter without a PrintTo shows in the log as raw bytes.
file(STRINGS "${OUT}.list" raw REGEX "GetParam\\(\\) = [0-9]+-byte object")
foreach(line IN LISTS raw)
  string(STRIP "${line}" line)
  string(REGEX REPLACE "  #.*" "" line "${line}")
  message(WARNING "test case ${line}: its parameter prints as raw bytes; give the parameter type a PrintTo")
endforeach()

# Suite lines start in the first column and end in a dot ("Suite." or "Prefix/Suite.");
# case lines are indented. Suites named in SPLIT (a ;-list) get one entry per case, so
# that their slow cases run side by side, and start first.
file(STRINGS "${OUT}.list" lines REGEX "^([A-Za-z0-9_/]+\\.|  [A-Za-z0-9_/]+)")
set(content "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite IN_LIST SPLIT)
      set(split ON)
    else()
      set(split OFF)
      string(APPEND content
        "add_test([==[${suite}]==] \"${TEST_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\")\n")
    endif()
  elseif(split AND line MATCHES "^  ([A-Za-z0-9_/]+)")
    set(name "${suite}.${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${name}]==] \"${TEST_EXE}\" [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST 1000)\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
