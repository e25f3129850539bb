# qb_levelc: the level compiler, text maps to level files through the game's own level-file code.
add_executable(qb_levelc ${CMAKE_CURRENT_SOURCE_DIR}/level_compiler.cpp)
target_include_directories(qb_levelc PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(qb_levelc PRIVATE qb_game qb_warnings)
