# The JPEG reader, fed any bytes; the corpus holds tiny pictures written by fuzz_jpeg_seeds.
qb_add_fuzzer(jpeg SOURCES jpeg_fuzz.cpp DEPS qb_image JPEG::JPEG)

add_executable(fuzz_jpeg_seeds jpeg_seeds.cpp ${PROJECT_SOURCE_DIR}/tests/image/jpeg_fixture.cpp)
target_include_directories(fuzz_jpeg_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_jpeg_seeds PRIVATE JPEG::JPEG qb_warnings)
