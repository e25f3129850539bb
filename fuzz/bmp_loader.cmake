# The BMP loader (LoadImageA), fed any bytes; the corpus holds tiny pictures written by fuzz_bmp_loader_seeds.
qb_add_fuzzer(bmp_loader SOURCES bmp_loader_fuzz.cpp DEPS qb_platform)

add_executable(fuzz_bmp_loader_seeds bmp_loader_seeds.cpp)
target_include_directories(fuzz_bmp_loader_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_bmp_loader_seeds PRIVATE qb_platform qb_warnings)
