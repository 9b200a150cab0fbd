# The engine: frame time of a 9 x 9 board of animated sprites with 300
# particles on the software renderer, and the gallery's frame time and peak memory.
if(TARGET turfswap_app)
    add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/engine_frame.cpp)
    target_link_libraries(bench_engine PRIVATE turfswap_app benchmark::benchmark)
    target_compile_definitions(bench_engine PRIVATE
        TURFSWAP_BENCH_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/../assets")
endif()
