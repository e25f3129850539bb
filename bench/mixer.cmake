# The software mixer: 32 playing voices for 10 s of output, beside SDL2's own conversion and mixing of the same.
qb_add_benchmark(mixer SOURCES mixer_bench.cpp DEPS qb_platform PkgConfig::SDL2)
