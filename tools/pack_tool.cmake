# qb_pack: the command-line pack tool (make, list, extract), on the game's own pack reader and writer.
add_executable(qb_pack ${CMAKE_CURRENT_SOURCE_DIR}/pack_tool.cpp)
target_include_directories(qb_pack PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qb_pack PRIVATE qb_runtime qb_warnings)
