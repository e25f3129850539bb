# The Ogg Vorbis sound source, fed any bytes as a file: opened, read to its end, rewound and read looping. The
# corpus holds tiny streams written by fuzz_ogg_source_seeds: fuzz_ogg_source_seeds fuzz/corpus/ogg_source
qb_add_fuzzer(ogg_source SOURCES ogg_source_fuzz.cpp DEPS qb_sound)

add_executable(fuzz_ogg_source_seeds ogg_source_seeds.cpp ${PROJECT_SOURCE_DIR}/tests/sound/ogg_encoder.cpp)
target_include_directories(fuzz_ogg_source_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_ogg_source_seeds PRIVATE PkgConfig::VORBISENC PkgConfig::VORBIS qb_warnings)
