# The size the README states for the stripped quillmere.exe against the size
# the build produces (ctest entry exe_size).
#   cmake -DEXE=<quillmere.exe> -DSTRIP=<strip> -DREADME=<README.md> -DOUT=<folder> -P check_exe_size.cmake
set(stripped ${OUT}/quillmere-stripped.exe)
execute_process(COMMAND ${STRIP} -o ${stripped} ${EXE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${STRIP} failed on ${EXE}")
endif()
file(SIZE ${stripped} built)
file(REMOVE ${stripped})

file(READ ${README} readme)
# The sentence is broken across lines anywhere.
string(REGEX REPLACE "[ \n]+" " " readme "${readme}")
set(sentence "The stripped `quillmere.exe` is ([0-9,]+) bytes")
string(REGEX MATCHALL "${sentence}" found "${readme}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md should say once \"The stripped `quillmere.exe` is N bytes\"; it says it ${count} times")
endif()
string(REGEX MATCH "${sentence}" ignored "${readme}")
string(REPLACE "," "" stated "${CMAKE_MATCH_1}")
if(NOT stated EQUAL built)
  message(FATAL_ERROR "README.md states ${CMAKE_MATCH_1} bytes for the stripped quillmere.exe; the build makes ${built} bytes")
endif()
message(STATUS "The stripped quillmere.exe is ${built} bytes, as README.md states")
