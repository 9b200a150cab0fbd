# The backend's leaderboard with 1,000,000 players in the store: the window
# around a player with its exact position (index alone, and the whole call
# with names from SQLite), beside counting the rows above a player in SQL.
add_executable(bench_server ${CMAKE_CURRENT_LIST_DIR}/server_leaderboard.cpp)
target_link_libraries(bench_server PRIVATE server benchmark::benchmark SQLiteCpp)
