# "score.dat", fed any bytes. The corpus is written by fuzz_score_file_seeds: fuzz_score_file_seeds fuzz/corpus/score_file
qb_add_fuzzer(score_file SOURCES score_file_fuzz.cpp DEPS qb_game)

add_executable(fuzz_score_file_seeds score_file_fuzz.cpp)
target_compile_definitions(fuzz_score_file_seeds PRIVATE QB_SCORE_SEEDS_MAIN)
target_include_directories(fuzz_score_file_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_score_file_seeds PRIVATE qb_game qb_warnings)
