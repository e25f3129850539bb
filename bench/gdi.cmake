# The GDI's share of loading a picture: CreateDIBitmap and StretchBlt at 800 x 600 beside memcpy of the same bytes.
qb_add_benchmark(gdi SOURCES ${CMAKE_CURRENT_LIST_DIR}/gdi_bench.cpp DEPS qb_platform)
