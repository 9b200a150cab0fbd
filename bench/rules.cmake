# The rules engine: a move with its cascade and refill on the live board,
# the board set-up, and the computer's trial of a move on a scratch board.
add_executable(bench_rules ${CMAKE_CURRENT_LIST_DIR}/rules_grid.cpp)
target_link_libraries(bench_rules PRIVATE rules platform_core scene_wiring benchmark::benchmark)
