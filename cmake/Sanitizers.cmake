# Instrumented builds of the shared code, each configured with clang into a build directory of
# its own by its script: tests/fuzz/run-fuzz.sh (HALVANE_FUZZ) and tests/tsan/run-tsan.sh
# (HALVANE_TSAN). JUCE's modules are compiled into the shared code, so they are instrumented too.
option(HALVANE_FUZZ "Build the libFuzzer targets; the shared code gets coverage, ASan and UBSan" OFF)
option(HALVANE_TSAN "Build the shared code and everything linking it with ThreadSanitizer" OFF)

if(HALVANE_FUZZ OR HALVANE_TSAN)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HALVANE_FUZZ and HALVANE_TSAN need clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()

    if(HALVANE_FUZZ AND HALVANE_TSAN)
        message(FATAL_ERROR "HALVANE_FUZZ and HALVANE_TSAN need separate build directories")
    endif()

    # Whole frames in every report, so that each one can be traced to its source line.
    # Instrumentation keeps clang from vectorising the audio kernel's loops; in these builds that
    # costs speed only, so it is not worth a warning.
    target_compile_options(Halvane PUBLIC -g -fno-omit-frame-pointer -Wno-pass-failed)
endif()

if(HALVANE_FUZZ)
    target_compile_options(Halvane PUBLIC -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(Halvane PUBLIC -fsanitize=address,undefined)
    add_subdirectory(tests/fuzz)
endif()

if(HALVANE_TSAN)
    target_compile_options(Halvane PUBLIC -fsanitize=thread)
    target_link_options(Halvane PUBLIC -fsanitize=thread)

    if(HALVANE_BUILD_TESTS)
        add_subdirectory(tests/tsan)
    endif()
endif()
