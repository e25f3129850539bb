# The world update (enemies, slides, physics and blasts) on dense levels, beside a plain read of every cell.
qb_add_benchmark(world SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_bench.cpp DEPS qb_game)
