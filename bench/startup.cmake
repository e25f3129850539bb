# The game's start-up to its first logo frame with the built sample packs, beside reading the same packs' bytes
# from disk, in one run.
qb_add_benchmark(startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp DEPS qb_app)
target_compile_definitions(bench_startup PRIVATE QB_BENCH_GAME_DIR="${QB_GAME_DIR}")
if(TARGET qb_content)
  add_dependencies(bench_startup qb_content)
endif()
