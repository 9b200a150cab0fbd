# The engine's frame time on the software renderer, headless: the gallery and
# a 9 x 9 board of turned, tinted, breathing blocks over tiles; median and
# worst frames.
turfswap_engine_bench(bench_frame ${CMAKE_CURRENT_LIST_DIR}/frame_times.cpp)
