# Makes the two packages from the built program (cmake -P, run by the target
# "packages"): the portable ZIP and the NSIS installer. Both hold the stripped
# executable, its resources folder and the read-me.
#   EXE, STRIP, SOURCE, OUT, VERSION, ICON, MAKENSIS, RESOURCES (;-list)
set(stage ${OUT}/stage/Quillmere)
file(REMOVE_RECURSE ${OUT}/stage)
file(MAKE_DIRECTORY ${stage}/resources)

if(STRIP)
  execute_process(COMMAND ${STRIP} -o ${stage}/quillmere.exe ${EXE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed for ${EXE}")
  endif()
else()
  # MSVC keeps its symbols in the PDB: the executable holds none.
  file(COPY_FILE ${EXE} ${stage}/quillmere.exe)
endif()
foreach(f IN LISTS RESOURCES)
  file(COPY ${SOURCE}/src/resources/${f} DESTINATION ${stage}/resources)
endforeach()
file(COPY ${SOURCE}/packaging/README.txt DESTINATION ${stage})

set(zip ${OUT}/quillmere-${VERSION}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Quillmere
                WORKING_DIRECTORY ${OUT}/stage RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${zip}")
endif()

set(setup ${OUT}/quillmere-${VERSION}-setup.exe)
file(TO_NATIVE_PATH ${stage} stage_native)
execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${VERSION} -DSTAGE=${stage}
                        -DICON=${ICON} -DOUTFILE=${setup} ${SOURCE}/packaging/quillmere.nsi
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()
message(STATUS "Packages: ${zip} ${setup}")
