# The JPEG reader against libjpeg's own decode of the same file, in one run.
qb_add_benchmark(jpeg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/jpeg_bench.cpp
                 ${PROJECT_SOURCE_DIR}/tests/image/jpeg_fixture.cpp
                 DEPS qb_image qb_platform JPEG::JPEG)
