# What a test that draws declares to CTest. Mesa's llvmpipe rasterises on LP_NUM_THREADS threads
# in every process (by default one per core), so `ctest -j N` running N GL tests started N times
# as many raster threads as there are cores. Every GL test now gets a fixed number of raster
# threads, a processor count for CTest's -j accounting and a label:
#
#   gtest_discover_tests(x-tests PROPERTIES ${VEX_GL_TEST_PROPERTIES})
#       small offscreen contexts, a few frames each: one raster thread, one processor;
#   gtest_discover_tests(x-tests PROPERTIES ${VEX_GL_HEAVY_TEST_PROPERTIES})
#       the whole game or the demo drawn frame after frame: up to VEX_GL_HEAVY_TEST_THREADS
#       raster threads (never more than the machine's cores) and two processors.
#
# Why a heavy test claims fewer processors than it has threads: its main thread (the game's
# frame, the GL driver's own work) leaves the raster threads idle much of the time. Measured on
# the whole suite: claiming 4 processors left one -j 15 run at 47 s against 31-43 s unclaimed,
# claiming 2 (with 4 threads) 30 s. On a 2-core machine claiming both cores runs the heavy tests
# one by one and was 10-15 % slower than letting two share, so there a heavy test claims one.
#
# Labels (regular expressions): `ctest -L gl` every GL test, `ctest -L gl-heavy` the heavy ones.
# A test's own ENVIRONMENT is kept: the thread count goes through ENVIRONMENT_MODIFICATION.
set(VEX_GL_HEAVY_TEST_THREADS 4 CACHE STRING "Raster threads of a heavy GL test (at most the cores)")

# The cores this configure may use: `nproc` honours the CPU affinity (a run pinned with taskset,
# a container's cpuset), which CMake's own count of the machine's cores ignores; the tests run
# under the same limits as the configure that set them up.
cmake_host_system_information(RESULT vex_cores QUERY NUMBER_OF_LOGICAL_CORES)
find_program(VEX_NPROC nproc)
mark_as_advanced(VEX_NPROC)
if(VEX_NPROC)
  execute_process(COMMAND ${VEX_NPROC} OUTPUT_VARIABLE vex_usable_cores OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE vex_nproc_result ERROR_QUIET)
  if(vex_nproc_result EQUAL 0 AND vex_usable_cores GREATER 0 AND vex_usable_cores LESS vex_cores)
    set(vex_cores ${vex_usable_cores})
  endif()
  unset(vex_usable_cores)
  unset(vex_nproc_result)
endif()
set(vex_heavy_threads ${VEX_GL_HEAVY_TEST_THREADS})
if(vex_cores GREATER 0 AND vex_heavy_threads GREATER vex_cores)
  set(vex_heavy_threads ${vex_cores})
endif()
set(vex_heavy_processors 2)
if(vex_cores LESS_EQUAL 2)
  set(vex_heavy_processors 1)
endif()

set(VEX_GL_TEST_PROPERTIES
    PROCESSORS 1
    ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:1"
    LABELS gl)
set(VEX_GL_HEAVY_TEST_PROPERTIES
    PROCESSORS ${vex_heavy_processors}
    ENVIRONMENT_MODIFICATION "LP_NUM_THREADS=set:${vex_heavy_threads}"
    LABELS gl-heavy)
unset(vex_cores)
unset(vex_heavy_threads)
unset(vex_heavy_processors)
