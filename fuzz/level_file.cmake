# The level file and its text form, fed any bytes; a level that parses is also played for a few frames. The corpus
# is written by fuzz_level_file_seeds (the same source built as a program): fuzz_level_file_seeds fuzz/corpus/level_file
qb_add_fuzzer(level_file SOURCES level_file_fuzz.cpp DEPS qb_game)

add_executable(fuzz_level_file_seeds level_file_fuzz.cpp)
target_compile_definitions(fuzz_level_file_seeds PRIVATE QB_LEVEL_SEEDS_MAIN)
target_include_directories(fuzz_level_file_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_level_file_seeds PRIVATE qb_game qb_warnings)
