# The advanced play list's job files: reading and planning.
tonvale_fuzz(batch_job SOURCE ${CMAKE_CURRENT_LIST_DIR}/batch_job_fuzz.cpp LIBS browser_logic
             SEEDS ${CMAKE_CURRENT_LIST_DIR}/seeds/batch_job)
