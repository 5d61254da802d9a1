# libFuzzer targets of the portable core, built natively with clang by
# scripts/fuzz.sh, never by the tests: the defaults file reader and the text
# and date rules. Seed inputs lie in tests/fuzz/corpus/<target>.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR WIN32)
  message(FATAL_ERROR "QM_FUZZ needs clang on the build machine (scripts/fuzz.sh sets it up)")
endif()
foreach(target defaults_reader text_rules date_rules)
  add_executable(fuzz_${target} ${PROJECT_SOURCE_DIR}/tests/fuzz/${target}_fuzz.cpp)
  target_link_libraries(fuzz_${target} PRIVATE quillmere_core)
  target_compile_options(fuzz_${target} PRIVATE ${QM_WARNINGS})
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
endforeach()
