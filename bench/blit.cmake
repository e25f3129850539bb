# Blits against SDL2's software blitter and memcpy.
qb_add_benchmark(blit SOURCES ${CMAKE_CURRENT_LIST_DIR}/blit_bench.cpp DEPS qb_platform PkgConfig::SDL2)
