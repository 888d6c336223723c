# The batch render workers' line protocol: variations in, replies out.
if(TARGET browser_logic)
  tonvale_fuzz(batch_worker_protocol SOURCE ${CMAKE_CURRENT_LIST_DIR}/batch_worker_protocol_fuzz.cpp
               LIBS browser_logic platform SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/batch_worker_protocol)
endif()
