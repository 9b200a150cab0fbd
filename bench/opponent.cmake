# The computer's search: a whole depth-2 search on 9 x 9 mid-game positions,
# its longest slice (what one frame pays), and the floor of the same board
# copies and combo checks with no cascade.
add_executable(bench_opponent ${CMAKE_CURRENT_LIST_DIR}/opponent_search.cpp)
target_link_libraries(bench_opponent PRIVATE opponent match_rules platform_core scene_wiring benchmark::benchmark)
