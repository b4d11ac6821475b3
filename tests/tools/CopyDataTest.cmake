# The build's copy of data/ beside the executable (cmake/CopyData.cmake), run on a folder
# of its own: what was changed in the program folder is kept, what was deleted there comes
# back, and what data/ holds newer replaces the copy.
#
#   cmake -DSCRIPT=<CopyData.cmake> -DWORK=<scratch folder> -P CopyDataTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")
macro(fail text)
  list(APPEND failures "${text}")
endmacro()

function(write path text seconds)
  file(WRITE "${path}" "${text}")
  execute_process(COMMAND touch -d "@${seconds}" "${path}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "touch failed on ${path}")
  endif()
endfunction()

function(run_copy output_var rc_var source)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${source} -DDESTINATION=${program}
                          -P "${SCRIPT}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${output_var} "${out}${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

# The text of `path`, or "<none>".
function(read_back var path)
  if(EXISTS "${path}")
    file(READ "${path}" text)
  else()
    set(text "<none>")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(stamp var path)
  file(TIMESTAMP "${path}" seconds "%s" UTC)
  set(${var} "${seconds}" PARENT_SCOPE)
endfunction()

set(data "${WORK}/data")
set(program "${WORK}/program")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${data}/sub" "${data}/empty")

# data/ as bundled, every file written at t0.
set(t0 1000000000)
write("${data}/tarvin.ini" "bundled ini" ${t0})
write("${data}/sub/stage.map" "bundled map" ${t0})
write("${data}/sub/deleted.txt" "bundled deleted" ${t0})
write("${data}/sub/updated.txt" "bundled v1" ${t0})
write("${data}/sub/restamped.txt" "bundled restamped" ${t0})

# A fresh program folder receives everything, with data/'s time stamps.
run_copy(out rc "${data}")
if(NOT (rc EQUAL 0))
  fail("first copy failed: ${out}")
endif()
foreach(file tarvin.ini sub/stage.map sub/deleted.txt sub/updated.txt sub/restamped.txt)
  file(READ "${data}/${file}" want)
  read_back(got "${program}/${file}")
  if(NOT (got STREQUAL want))
    fail("first copy: ${file} holds \"${got}\"")
  endif()
  stamp(when "${program}/${file}")
  if(NOT (when EQUAL t0))
    fail("first copy: ${file} is stamped ${when}, not ${t0}")
  endif()
endforeach()
if(NOT (IS_DIRECTORY "${program}/empty"))
  fail("first copy: the empty folder is missing")
endif()

# Changes in the program folder since: the running game saved the map and the settings
# (after the copy), a file was deleted, the game wrote a file of its own, and a file holds
# data/'s bytes but a later time stamp (as a copy that does not keep time stamps leaves it).
# The updated file was edited in the game too, but data/ was changed after that.
write("${program}/sub/stage.map" "saved by the editor" 1000000200)
write("${program}/tarvin.ini" "saved settings" 1000000200)
file(REMOVE "${program}/sub/deleted.txt")
write("${program}/sub/save01.dat" "a saved game" 1000000200)
write("${program}/sub/restamped.txt" "bundled restamped" 1000000300)
write("${program}/sub/updated.txt" "edited in the game" 1000000100)
write("${data}/sub/updated.txt" "bundled v2" 1000000150)

run_copy(out rc "${data}")
if(NOT (rc EQUAL 0))
  fail("second copy failed: ${out}")
endif()
set(cases
  "sub/stage.map|saved by the editor"
  "tarvin.ini|saved settings"
  "sub/deleted.txt|bundled deleted"
  "sub/save01.dat|a saved game"
  "sub/restamped.txt|bundled restamped"
  "sub/updated.txt|bundled v2")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 want)
  read_back(got "${program}/${file}")
  if(NOT (got STREQUAL want))
    fail("second copy: ${file} holds \"${got}\", not \"${want}\"")
  endif()
endforeach()
stamp(when "${program}/sub/updated.txt")
if(NOT (when EQUAL 1000000150))
  fail("second copy: the updated file is stamped ${when}")
endif()
stamp(when "${program}/sub/restamped.txt")
if(NOT (when EQUAL t0))
  fail("second copy: the file with data/'s bytes is stamped ${when}, not ${t0}")
endif()
# The build names the files it kept, and only those.
if(NOT (out MATCHES "sub/stage.map" AND out MATCHES "tarvin.ini"))
  fail("the kept files are not named: ${out}")
endif()
if(NOT (NOT out MATCHES "restamped|save01"))
  fail("files not kept are named: ${out}")
endif()

# A missing data folder fails the build instead of copying nothing.
run_copy(out rc "${WORK}/nothere")
if(NOT (NOT rc EQUAL 0))
  fail("a missing data folder was reported as copied")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "CopyData.cmake:\n  ${text}")
endif()
message(STATUS "CopyData.cmake: all cases pass")
