# The error propagation, part of the numerical core; its tests and the
# benchmark of the analysis of one data set.
if(TARGET sectfit_core)
  target_sources(sectfit_core PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/propagate_errors.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/propagate_errors.hpp)

  if(STRAIN_TESTS)
    add_executable(sectfit_errors_tests tests/propagate_errors_test.cpp)
    # sectfit_example_data (driver.cmake) cuts the sections from a known ellipsoid.
    target_link_libraries(sectfit_errors_tests PRIVATE sectfit_core sectfit_example_data GTest::gtest_main)
    gtest_discover_tests(sectfit_errors_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()

  # The benchmark takes its data sets from the test data, so it needs the tests.
  if(STRAIN_BENCHMARKS AND benchmark_FOUND AND STRAIN_TESTS)
    add_executable(sectfit_bench bench/analysis_bench.cpp)
    target_link_libraries(sectfit_bench PRIVATE sectfit_core sectfit_example_data benchmark::benchmark)
  endif()
endif()
