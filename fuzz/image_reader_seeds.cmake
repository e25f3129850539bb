# The seed program of the picture readers' fuzz targets (gif, tga, pcx, bmp, ico, png, tiff): it writes their
# corpora with the image tests' own file writers. Run by hand when the seeds should change:
#   fuzz_image_reader_seeds fuzz/corpus
add_executable(fuzz_image_reader_seeds image_reader_seeds.cpp)
target_include_directories(fuzz_image_reader_seeds PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(fuzz_image_reader_seeds PRIVATE qb_platform PNG::PNG TIFF::TIFF qb_warnings)
