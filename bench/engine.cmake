# The engine: frame time of a 9 x 9 board of animated sprites with 300
# particles on the software renderer, and the gallery's frame time and peak memory.
turfswap_engine_bench(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_frame.cpp)
