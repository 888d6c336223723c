# The bridge's plug-in handlers against fake plug-ins.
tonvale_fuzz(bridge_requests SOURCE ${CMAKE_CURRENT_LIST_DIR}/bridge_requests.cpp
             LIBS bridge_process SEEDS ${CMAKE_CURRENT_LIST_DIR}/bridge_requests_seeds)
target_include_directories(bridge_requests PRIVATE ${PROJECT_SOURCE_DIR})
