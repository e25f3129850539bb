# The RIFF/WAVE chunk walk, fed any bytes: parsed in memory as an effect sample, mapped as a file, and read by the
# WAV sound source. The corpus is written by fuzz_wav_chunks_seeds (the same source built as a program):
#   fuzz_wav_chunks_seeds fuzz/corpus/wav_chunks
qb_add_fuzzer(wav_chunks SOURCES wav_chunks_fuzz.cpp DEPS qb_sound)

add_executable(fuzz_wav_chunks_seeds wav_chunks_fuzz.cpp)
target_compile_definitions(fuzz_wav_chunks_seeds PRIVATE QB_WAV_SEEDS_MAIN)
target_include_directories(fuzz_wav_chunks_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_wav_chunks_seeds PRIVATE qb_warnings)
