# The BMP reader, fed any bytes; the corpus holds small files written by fuzz_image_reader_seeds.
qb_add_fuzzer(bmp SOURCES image_reader_fuzz.cpp DEPS qb_image TIFF::TIFF)
target_compile_definitions(fuzz_bmp PRIVATE QB_FUZZ_IMAGE_TYPE=IMAGE_TYPE_BMP)
