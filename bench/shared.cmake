# The leaderboard of the nodes that share a Redis beside the tree in memory,
# at 1,000,000 players: the window around a player with its exact position.
add_executable(bench_shared_leaderboard ${CMAKE_CURRENT_LIST_DIR}/server_shared_leaderboard.cpp
    ${PROJECT_SOURCE_DIR}/app/load/FreePort.cpp ${PROJECT_SOURCE_DIR}/app/load/LocalRedis.cpp)
target_link_libraries(bench_shared_leaderboard PRIVATE server benchmark::benchmark)
