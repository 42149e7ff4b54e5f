# Toolchain for the fuzzing build: clang with libFuzzer's coverage instrumentation,
# AddressSanitizer and UndefinedBehaviorSanitizer on every object of the build (the platform
# libraries included), so the fuzzer sees coverage and faults wherever they happen.
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_TOOLCHAIN_FILE=fuzz/clang-fuzz.cmake
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(ZORV_FUZZ ON CACHE BOOL "Build the fuzz targets" FORCE)
set(ZORV_SANITIZE OFF CACHE BOOL "" FORCE)
set(ZORV_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(ZORV_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
set(_zorv_fuzz_flags
    "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS_INIT "${_zorv_fuzz_flags}")
set(CMAKE_CXX_FLAGS_INIT "${_zorv_fuzz_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fsanitize=address,undefined")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fsanitize=address,undefined")
