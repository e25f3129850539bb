# The pack reader and the catalogue record, fed any bytes. The corpus is written by fuzz_pak_archive_seeds (the
# same source built as a program): fuzz_pak_archive_seeds fuzz/corpus/pak_archive
qb_add_fuzzer(pak_archive SOURCES pak_archive_fuzz.cpp DEPS qb_runtime)

add_executable(fuzz_pak_archive_seeds pak_archive_fuzz.cpp)
target_compile_definitions(fuzz_pak_archive_seeds PRIVATE QB_PAK_SEEDS_MAIN)
target_include_directories(fuzz_pak_archive_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_pak_archive_seeds PRIVATE qb_runtime qb_warnings)
