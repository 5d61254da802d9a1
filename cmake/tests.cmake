# Tests. tests/core: the portable core's tests, built natively and for Windows.
# tests/win: tests on real windows, COM and the registry, Windows build only.
file(GLOB QM_CORE_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/core/*.cpp)
file(GLOB QM_WIN_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/win/*.cpp)

if(WIN32 AND NOT MSVC)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(QM_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")
    add_subdirectory(${QM_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(QM_GTEST gtest)
  set(QM_GTEST_MAIN gtest_main)
else()
  # Debian's libgtest-dev natively, vcpkg's gtest with MSVC.
  find_package(GTest REQUIRED)
  set(QM_GTEST GTest::gtest)
  set(QM_GTEST_MAIN GTest::gtest_main)
endif()

add_executable(quillmere_core_tests ${QM_CORE_TESTS})
target_link_libraries(quillmere_core_tests PRIVATE quillmere_core ${QM_GTEST_MAIN} ${QM_GTEST})
target_include_directories(quillmere_core_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(quillmere_core_tests PRIVATE ${QM_WARNINGS})
if(WIN32)
  target_link_options(quillmere_core_tests PRIVATE ${QM_STATIC_LINK})
endif()
# One ctest entry per executable: under Wine every process start is costly.
add_test(NAME core COMMAND quillmere_core_tests)

if(WIN32 AND QM_WIN_TESTS)
  add_executable(quillmere_win_tests ${QM_WIN_TESTS} src/resources/quillmere_tests.rc)
  # The tests read accessible objects as a screen reader does (oleacc).
  target_link_libraries(quillmere_win_tests PRIVATE quillmere_win ${QM_GTEST} oleacc)
  target_include_directories(quillmere_win_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(quillmere_win_tests PRIVATE ${QM_WARNINGS})
  target_link_options(quillmere_win_tests PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
  add_dependencies(quillmere_win_tests quillmere quillmere_icon)
  target_include_directories(quillmere_win_tests PRIVATE ${QM_GENERATED})
  set_source_files_properties(src/resources/quillmere_tests.rc PROPERTIES OBJECT_DEPENDS "${QM_ICON}")
  if(TARGET quillmere_standin_scheduler)
    add_dependencies(quillmere_win_tests quillmere_standin_scheduler)
  endif()
  file(GLOB QM_TEST_HELPERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/helpers/*.cpp)
  foreach(helper IN LISTS QM_TEST_HELPERS)
    get_filename_component(name ${helper} NAME_WE)
    add_executable(${name} ${helper})
    target_link_options(${name} PRIVATE ${QM_STATIC_LINK} ${QM_UNICODE_ENTRY})
    target_compile_definitions(${name} PRIVATE UNICODE _UNICODE)
    target_link_libraries(${name} PRIVATE ole32 uuid shell32 version user32)
    if(MSVC)
      target_link_options(${name} PRIVATE /SUBSYSTEM:CONSOLE)
    endif()
    add_dependencies(quillmere_win_tests ${name})
  endforeach()
  add_test(NAME windows COMMAND quillmere_win_tests)
  set_tests_properties(windows PROPERTIES TIMEOUT 600)

endif()

# The portable ZIP and the installer, built and tried under Wine.
if(WIN32 AND NOT MSVC AND TARGET packages)
  add_test(NAME packages COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packages/try_packages.sh)
  set_tests_properties(packages PROPERTIES TIMEOUT 600)
endif()

# Every command of the README's code blocks, run as written.
if(WIN32 AND NOT MSVC)
  add_test(NAME readme COMMAND bash ${PROJECT_SOURCE_DIR}/tests/readme/check_readme.sh)
  set_tests_properties(readme PROPERTIES TIMEOUT 900)
endif()

# The stripped program's size against the one the README states.
if(WIN32 AND NOT MSVC)
  add_test(NAME exe_size COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:quillmere> -DSTRIP=${CMAKE_STRIP}
           -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUT=${CMAKE_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_exe_size.cmake)
endif()

# The Windows tests run in the build tree's private Wine prefix.
if(WIN32 AND NOT MSVC)
  get_property(QM_ALL_TESTS DIRECTORY PROPERTY TESTS)
  set_tests_properties(${QM_ALL_TESTS} PROPERTIES
    ENVIRONMENT "QM_BUILD_DIR=${CMAKE_BINARY_DIR};WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")
endif()
