# Writes one ctest entry per test suite of a Google Test binary (run after each link).
# Each case in its own process spent more time starting processes than testing; one
# process per suite keeps the log per suite and `--gtest_filter` still picks one case.
#   cmake -D TEST_EXE=... -D OUT=... -D WORKDIR=... -P TestSuites.cmake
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
# case lines are indented.
file(STRINGS "${OUT}.list" lines REGEX "^[A-Za-z0-9_/]+\\.")
set(content "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\\..*$" "" suite "${line}")
  string(APPEND content
    "add_test([==[${suite}]==] \"${TEST_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\")\n")
endforeach()
file(WRITE "${OUT}" "${content}")
