# A whole match on screen: the frame time of the campaign's 9 x 9 level played
# by the computer on both sides, headless on the software renderer, during the
# playback of its cascades, during the computer's search (and the search's own
# share of those frames) and with the board idle; median and worst frames.
turfswap_engine_bench(bench_match ${CMAKE_CURRENT_LIST_DIR}/match_frame.cpp)
if(TARGET bench_match)
    target_link_libraries(bench_match PRIVATE platform_core platform_store)
endif()
