# The Windows program: the Windows layer as a library, the executable, its
# resources folder, and the development stand-in for the scheduler service.
enable_language(RC)

set(QM_WIN_DEFINITIONS UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# The accessibility library (oleacc) is not among them: it is loaded when a
# screen reader first asks (toolkit/accessible_win.cpp).
set(QM_WIN_LIBS ole32 oleaut32 uuid comctl32 shell32 shlwapi windowscodecs
    gdi32 msimg32 user32 advapi32 comdlg32 taskschd)

add_library(quillmere_win STATIC ${QM_WIN_SOURCES})
target_link_libraries(quillmere_win PUBLIC quillmere_core ${QM_WIN_LIBS})
target_compile_definitions(quillmere_win PUBLIC ${QM_WIN_DEFINITIONS})
target_compile_options(quillmere_win PRIVATE ${QM_WARNINGS})
target_compile_definitions(quillmere_core PUBLIC ${QM_WIN_DEFINITIONS})
# The error path of the base reads COM error objects and frees BSTRs.
target_link_libraries(quillmere_core PUBLIC kernel32 ole32 oleaut32)

if(MINGW)
  # One standalone executable: no MinGW runtime DLLs beside it.
  set(QM_STATIC_LINK -static -static-libgcc -static-libstdc++)
  set(QM_UNICODE_ENTRY -municode)
else()
  # The manifest comes from quillmere.rc; the linker adds none of its own.
  set(QM_STATIC_LINK /MANIFEST:NO)
  set(QM_UNICODE_ENTRY)
endif()

# The program's icon resource, made from the GIF of the window icon: what
# Explorer, the Start menu and the list of installed programs show. The
# project's own tool writes it (every size as a PNG), the same bytes on every
# machine.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(QM_GENERATED ${CMAKE_BINARY_DIR}/generated)
set(QM_ICON ${QM_GENERATED}/quillmere.ico)
add_custom_command(OUTPUT ${QM_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_GENERATED}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_icon.py
          ${PROJECT_SOURCE_DIR}/src/resources/quillmere_icon.gif ${QM_ICON} 256 64 48 40 32 24 20 16
  DEPENDS ${PROJECT_SOURCE_DIR}/src/resources/quillmere_icon.gif ${PROJECT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Icon resource from quillmere_icon.gif" VERBATIM)
add_custom_target(quillmere_icon DEPENDS ${QM_ICON})

add_executable(quillmere WIN32 src/app/entry_win.cpp src/resources/quillmere.rc)
target_link_libraries(quillmere PRIVATE quillmere_win)
target_compile_options(quillmere PRIVATE ${QM_WARNINGS})
target_link_options(quillmere PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
target_include_directories(quillmere PRIVATE ${QM_GENERATED})
add_dependencies(quillmere quillmere_icon)
set_source_files_properties(src/resources/quillmere.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/src/resources/quillmere.manifest;${QM_ICON}")

# The resources folder beside the executable.
set(QM_RESOURCE_FILES easy.png doctor1.png settings1.png config_trial_version.json)
foreach(f IN LISTS QM_RESOURCE_FILES)
  add_custom_command(TARGET quillmere POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:quillmere>/resources
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/src/resources/${f} $<TARGET_FILE_DIR:quillmere>/resources/${f})
endforeach()

# The portable ZIP and the installer, on request: cmake --build <build> --target packages
find_program(QM_MAKENSIS makensis)
add_custom_target(packages
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:quillmere> -DSTRIP=${CMAKE_STRIP} -DSOURCE=${PROJECT_SOURCE_DIR}
          -DOUT=${CMAKE_BINARY_DIR}/packages -DVERSION=${PROJECT_VERSION} -DICON=${QM_ICON}
          -DMAKENSIS=${QM_MAKENSIS} "-DRESOURCES=${QM_RESOURCE_FILES}"
          -P ${PROJECT_SOURCE_DIR}/cmake/make_packages.cmake
  DEPENDS quillmere ${PROJECT_SOURCE_DIR}/packaging/quillmere.nsi ${PROJECT_SOURCE_DIR}/packaging/README.txt
  VERBATIM)

add_subdirectory(tools/startup_benchmark)

if(EXISTS ${PROJECT_SOURCE_DIR}/tools/standin_scheduler/CMakeLists.txt)
  add_subdirectory(tools/standin_scheduler)
endif()

# The page-build benchmark (scripts/page_bench.sh runs it); not a test.
add_executable(quillmere_page_bench tools/page_bench/page_bench_win.cpp)
target_link_libraries(quillmere_page_bench PRIVATE quillmere_win)
target_include_directories(quillmere_page_bench PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_compile_options(quillmere_page_bench PRIVATE ${QM_WARNINGS})
target_link_options(quillmere_page_bench PRIVATE ${QM_STATIC_LINK})
add_dependencies(quillmere_page_bench quillmere)

# A probe, built with the program so that it keeps building, run by hand:
# the time from a trigger button's click to the painted form, in both modes
# (tools/form_probe).
add_executable(quillmere_form_probe tools/form_probe/form_probe_win.cpp)
target_link_libraries(quillmere_form_probe PRIVATE quillmere_win)
target_include_directories(quillmere_form_probe PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_compile_options(quillmere_form_probe PRIVATE ${QM_WARNINGS})
target_link_options(quillmere_form_probe PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})

# Screenshots of every page at the display's DPI, for comparing two builds
# (scripts/page_shots.sh).
add_executable(quillmere_page_shots tools/form_probe/page_shots_win.cpp src/resources/quillmere.rc)
target_link_libraries(quillmere_page_shots PRIVATE quillmere_win)
target_include_directories(quillmere_page_shots PRIVATE ${QM_GENERATED} ${PROJECT_SOURCE_DIR}/tools)
target_compile_options(quillmere_page_shots PRIVATE ${QM_WARNINGS})
target_link_options(quillmere_page_shots PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
add_dependencies(quillmere_page_shots quillmere)

# The created-tasks benchmark (scripts/list_bench.sh runs it); not a test.
add_executable(quillmere_list_bench tools/list_bench/list_bench_win.cpp)
target_link_libraries(quillmere_list_bench PRIVATE quillmere_win)
target_include_directories(quillmere_list_bench PRIVATE ${PROJECT_SOURCE_DIR}/tools ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(quillmere_list_bench PRIVATE ${QM_WARNINGS})
target_link_options(quillmere_list_bench PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
add_dependencies(quillmere_list_bench quillmere)
