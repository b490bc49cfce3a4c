# Sanitizer and fuzzer builds. One build directory serves both: the code is
# instrumented for coverage as well when fuzzers are built, which the unit
# tests run with unharmed, so the library is compiled once.
if(TAPKIT_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TAPKIT_BUILD_FUZZERS needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  set(TAPKIT_SANITIZE ON)
endif()

if(TAPKIT_SANITIZE)
  set(TAPKIT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer -g1)
  if(TAPKIT_BUILD_FUZZERS)
    list(APPEND TAPKIT_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${TAPKIT_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
  # The options and the suppressions file travel in the programs, so that
  # they hold under ctest and when a test or fuzzer is run by hand.
  add_library(tapkit_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/tests/sanitizers/SanitizerOptions.cpp)
  target_compile_definitions(tapkit_sanitizer_options PRIVATE
    TAPKIT_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
endif()
