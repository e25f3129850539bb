# The sound files the DirectShow filter graph renders (RIFF/WAVE and Ogg Vorbis, told apart by their content), fed
# any bytes. The corpus is written by fuzz_media_file_seeds: fuzz_media_file_seeds fuzz/corpus/media_file
qb_add_fuzzer(media_file SOURCES media_file_fuzz.cpp DEPS qb_platform)

add_executable(fuzz_media_file_seeds media_file_seeds.cpp ${PROJECT_SOURCE_DIR}/tests/sound/ogg_encoder.cpp)
target_include_directories(fuzz_media_file_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_media_file_seeds PRIVATE PkgConfig::VORBISENC PkgConfig::VORBIS qb_warnings)
