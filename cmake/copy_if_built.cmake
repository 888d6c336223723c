# Copies SOURCE to TARGET when SOURCE exists and removes TARGET when it does not, so that the
# folder never holds a stale copy or a link that dangles.
if(IS_SYMLINK "${TARGET}" OR NOT EXISTS "${SOURCE}")
  file(REMOVE "${TARGET}")
endif()
if(EXISTS "${SOURCE}")
  file(COPY_FILE "${SOURCE}" "${TARGET}" ONLY_IF_DIFFERENT)
endif()
