# One play frame of a busy level at 800 x 600 (world, cells, blocks with eyes, hero, HUD), beside a plain memcpy
# of one 800 x 600 screen, in one run.
qb_add_benchmark(play SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_bench.cpp DEPS qb_game)
