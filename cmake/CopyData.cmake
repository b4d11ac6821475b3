# Copies the bundled content into a program folder, file by file:
#
#   cmake -DSOURCE=<data folder> -DDESTINATION=<program folder> -P CopyData.cmake
#
# A file is copied only when the program folder lacks it or SOURCE holds it newer, so what
# the game's editors saved in the program folder survives a rebuild, while a file changed in
# SOURCE since the last copy still replaces the copy. Copies keep the source's time stamp: a
# file of the program folder newer than its source was changed there, and is named as kept.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE DESTINATION)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CopyData.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "CopyData.cmake: ${SOURCE} is not a folder")
endif()

file(MAKE_DIRECTORY "${DESTINATION}")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT entries)
set(kept "")
foreach(entry IN LISTS entries)
  set(from "${SOURCE}/${entry}")
  set(to "${DESTINATION}/${entry}")
  if(IS_DIRECTORY "${from}")
    file(MAKE_DIRECTORY "${to}")
    continue()
  endif()
  if(NOT EXISTS "${to}")
    set(copy TRUE)
  elseif(IS_DIRECTORY "${to}")
    message(WARNING "CopyData.cmake: ${to} is a folder, ${from} is not copied over it")
    set(copy FALSE)
  else()
    # IS_NEWER_THAN also holds for equal times: strictly newer means it holds one way only.
    if("${from}" IS_NEWER_THAN "${to}" AND NOT "${to}" IS_NEWER_THAN "${from}")
      set(copy TRUE)
    elseif("${to}" IS_NEWER_THAN "${from}" AND NOT "${from}" IS_NEWER_THAN "${to}")
      # Newer in the program folder: changed there, unless the bytes are the source's (a
      # copy that did not keep the time stamp), which takes the source's time stamp again.
      file(SHA256 "${from}" from_hash)
      file(SHA256 "${to}" to_hash)
      if(from_hash STREQUAL to_hash)
        set(copy TRUE)
      else()
        set(copy FALSE)
        list(APPEND kept "${entry}")
      endif()
    else()
      set(copy FALSE)
    endif()
  endif()
  if(copy)
    get_filename_component(folder "${to}" DIRECTORY)
    # file(COPY) keeps the time stamp, so an unchanged copy is not copied again.
    file(COPY "${from}" DESTINATION "${folder}")
  endif()
endforeach()

list(LENGTH kept kept_count)
if(kept_count GREATER 0)
  list(JOIN kept ", " kept_names)
  message(STATUS "Kept ${kept_count} file(s) changed in ${DESTINATION} since they were copied: ${kept_names}")
endif()
