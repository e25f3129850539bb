# "li.dat", fed any bytes. The corpus is written by fuzz_unlocked_file_seeds:
#   fuzz_unlocked_file_seeds fuzz/corpus/unlocked_file
qb_add_fuzzer(unlocked_file SOURCES unlocked_file_fuzz.cpp DEPS qb_game)

add_executable(fuzz_unlocked_file_seeds unlocked_file_fuzz.cpp)
target_compile_definitions(fuzz_unlocked_file_seeds PRIVATE QB_UNLOCKED_SEEDS_MAIN)
target_include_directories(fuzz_unlocked_file_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_unlocked_file_seeds PRIVATE qb_game qb_warnings)
