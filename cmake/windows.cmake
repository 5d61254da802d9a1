# The Windows program: the Windows layer as a library, the executable, its
# resources folder, and the development stand-in for the scheduler service.
enable_language(RC)

set(QM_WIN_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0A00 WINVER=0x0A00)
set(QM_WIN_LIBS ole32 oleaut32 uuid comctl32 shell32 shlwapi windowscodecs
    gdi32 msimg32 user32 advapi32 comdlg32 taskschd)

add_library(quillmere_win STATIC ${QM_WIN_SOURCES})
target_link_libraries(quillmere_win PUBLIC quillmere_core ${QM_WIN_LIBS})
target_compile_definitions(quillmere_win PUBLIC ${QM_WIN_DEFINITIONS})
target_compile_options(quillmere_win PRIVATE ${QM_WARNINGS})
target_compile_definitions(quillmere_core PUBLIC ${QM_WIN_DEFINITIONS})
target_link_libraries(quillmere_core PUBLIC kernel32)

if(MINGW)
  # One standalone executable: no MinGW runtime DLLs beside it.
  set(QM_STATIC_LINK -static -static-libgcc -static-libstdc++)
  set(QM_UNICODE_ENTRY -municode)
else()
  # The manifest comes from quillmere.rc; the linker adds none of its own.
  set(QM_STATIC_LINK /MANIFEST:NO)
  set(QM_UNICODE_ENTRY)
endif()

add_executable(quillmere WIN32 src/app/entry_win.cpp src/resources/quillmere.rc)
target_link_libraries(quillmere PRIVATE quillmere_win)
target_compile_options(quillmere PRIVATE ${QM_WARNINGS})
target_link_options(quillmere PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
set_source_files_properties(src/resources/quillmere.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/quillmere.manifest")

# The resources folder beside the executable.
set(QM_RESOURCE_FILES easy.png doctor1.png settings1.png config_trial_version.json)
foreach(f IN LISTS QM_RESOURCE_FILES)
  add_custom_command(TARGET quillmere POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:quillmere>/resources
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/src/resources/${f} $<TARGET_FILE_DIR:quillmere>/resources/${f})
endforeach()

if(EXISTS ${PROJECT_SOURCE_DIR}/tools/standin_scheduler/CMakeLists.txt)
  add_subdirectory(tools/standin_scheduler)
endif()

# A probe, built on request: the time from a trigger button's click to the
# painted form (tools/form_probe).
add_executable(quillmere_form_probe EXCLUDE_FROM_ALL tools/form_probe/form_probe_win.cpp)
target_link_libraries(quillmere_form_probe PRIVATE quillmere_win)
target_compile_options(quillmere_form_probe PRIVATE ${QM_WARNINGS})
target_link_options(quillmere_form_probe PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
