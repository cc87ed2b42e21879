# Writes the ctest entries of a Google Test binary (run after each link): one entry per
# folder of test sources (tests/objects, tests/engine/app, ...) running that folder's suites
# in one process. Each case, and then each suite, in its own process spent more time
# starting processes (about 0.2 s each with the sanitizers) than testing; `--gtest_filter`
# still picks one case.
#   cmake -D TEST_EXE=... -D OUT=... -D WORKDIR=... -D ROOT=tests-folder [-D SPLIT=Suite;...]
#         [-D SUITE_FOLDERS=folder;...] -P TestSuites.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND "${TEST_EXE}" --gtest_list_tests "--gtest_output=json:${OUT}.json"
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

# The listing names each case's source file. A suite belongs to the folder of its first
# case. Suites named in SPLIT (a ;-list) get one entry per case instead, so that their slow
# cases run side by side, and start first; the suites of a folder in SUITE_FOLDERS get one
# entry each (named after the suite), for folders of suites that take seconds each.
file(READ "${OUT}.json" json)
string(JSON suites LENGTH "${json}" testsuites)
set(content "")
set(folders "")
if(suites GREATER 0)
  math(EXPR last "${suites} - 1")
  foreach(i RANGE ${last})
    string(JSON suite GET "${json}" testsuites ${i} name)
    string(JSON cases GET "${json}" testsuites ${i} testsuite)
    string(JSON count LENGTH "${cases}")
    if(suite IN_LIST SPLIT)
      math(EXPR lastCase "${count} - 1")
      foreach(j RANGE ${lastCase})
        string(JSON case GET "${cases}" ${j} name)
        set(name "${suite}.${case}")
        string(APPEND content
          "add_test([==[${name}]==] \"${TEST_EXE}\" [==[--gtest_filter=${name}]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST 1000)\n")
      endforeach()
      continue()
    endif()
    string(JSON file GET "${cases}" 0 file)
    file(RELATIVE_PATH rel "${ROOT}" "${file}")
    get_filename_component(folder "${rel}" DIRECTORY)
    if(folder IN_LIST SUITE_FOLDERS)
      string(APPEND content
        "add_test([==[${suite}]==] \"${TEST_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST ${count})\n")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "f_${folder}" id)
    if(NOT folder IN_LIST folders)
      list(APPEND folders "${folder}")
      set(${id}_filter "")
      set(${id}_cases 0)
    endif()
    list(APPEND ${id}_filter "${suite}.*")
    math(EXPR ${id}_cases "${${id}_cases} + ${count}")
  endforeach()
endif()

# Folders with more cases start earlier (ctest uses the measured times once it has them).
foreach(folder IN LISTS folders)
  string(MAKE_C_IDENTIFIER "f_${folder}" id)
  list(JOIN ${id}_filter ":" filter)
  string(APPEND content
    "add_test([==[${folder}]==] \"${TEST_EXE}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${folder}]==] PROPERTIES WORKING_DIRECTORY \"${WORKDIR}\" COST ${${id}_cases})\n")
endforeach()
file(WRITE "${OUT}" "${content}")
