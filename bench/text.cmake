# TextOut against SDL2 blitting the same line pre-rendered as a keyed surface, and memcpy of the same bytes.
qb_add_benchmark(text SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp DEPS qb_platform PkgConfig::SDL2)
