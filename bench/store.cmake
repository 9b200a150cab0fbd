# The player's key-value store: gets, sets and deletes per second.
add_executable(bench_store ${CMAKE_CURRENT_LIST_DIR}/store_kv.cpp)
target_link_libraries(bench_store PRIVATE platform_store benchmark::benchmark)
