# ac_add_test(<name> SOURCES <files...> [LIBS <targets...>]): a GoogleTest executable whose
# cases are registered with ctest one by one.
if(ASHEN_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(ac_add_test name)
  if(NOT ASHEN_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main ac_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASHEN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# ac_add_bench(<name> SOURCES <files...> [LIBS <targets...>]): a Google Benchmark executable.
function(ac_add_bench name)
  if(NOT ASHEN_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark ac_warnings)
endfunction()

# ac_add_fuzz(<name> SOURCES <files...> [LIBS <targets...>]): a libFuzzer target (fuzz preset).
# tools/fuzz gives every such target its seed corpus, fuzz_seeds/<name>/ of the build folder.
function(ac_add_fuzz name)
  if(NOT ASHEN_BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY ASHEN_FUZZ_TARGETS ${name})
endfunction()
