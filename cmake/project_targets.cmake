# Helpers that give every folder the same shape: one static library a folder, one test program a test folder.

add_library(qb_warnings INTERFACE)
if(QB_FUZZ)
  # The fuzz build uses clang, whose warning set differs; the gcc builds keep warnings as errors.
  target_compile_options(qb_warnings INTERFACE -Wall -Wextra)
else()
  target_compile_options(qb_warnings INTERFACE -Wall -Wextra -Werror)
endif()

if(QB_FUZZ)
  # Every library the fuzz targets link is instrumented for coverage and checked by the sanitizers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(QB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# qb_add_library(<folder> [DEPS <public libs>] [PRIVATE_DEPS <libs>]): every .cpp of the folder, as qb_<folder>.
function(qb_add_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${A_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(qb_${name} STATIC ${srcs})
  target_include_directories(qb_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(qb_${name} PUBLIC ${A_DEPS} PRIVATE qb_warnings ${A_PRIVATE_DEPS})
endfunction()

# qb_add_test_suite(<name> DEPS <libs> [HEADLESS]): every *_test.cpp of the folder as one GoogleTest program.
# HEADLESS starts the headless backend around the tests (tests/support/headless_main.cpp).
function(qb_add_test_suite name)
  cmake_parse_arguments(A "HEADLESS" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  add_executable(${name}_tests ${srcs} ${A_SOURCES})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  if(A_HEADLESS)
    target_link_libraries(${name}_tests PRIVATE ${A_DEPS} qb_test_headless_main GTest::gmock qb_warnings)
  else()
    target_link_libraries(${name}_tests PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock qb_warnings)
  endif()
  # Where the sources and the built game folder are. (A list in PROPERTIES loses all but its first item in
  # gtest_discover_tests, so the environment carries one variable and the build the rest.)
  target_compile_definitions(${name}_tests PRIVATE QB_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                   QB_TEST_GAME_DIR="${QB_GAME_DIR}")
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "QB_GAME_DIR=${QB_GAME_DIR}")
endfunction()

# qb_add_benchmark(<name> SOURCES <files> DEPS <libs>): a Google Benchmark program in bench/.
function(qb_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark qb_warnings)
endfunction()
