# The analysis driver and report, the program, and its end-to-end tests.
add_library(sectfit_driver STATIC driver.hpp driver.cpp)
target_include_directories(sectfit_driver PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sectfit_driver PUBLIC sectfit_core recio)

add_executable(sectfit main.cpp)
target_link_libraries(sectfit PRIVATE sectfit_driver)

if(STRAIN_TESTS)
  # Sections cut from a known ellipsoid (the example data and the test data),
  # and the console and report texts expected of them.
  add_library(sectfit_example_data STATIC
    tests/example_data.hpp tests/example_data.cpp
    tests/expected_output.hpp tests/expected_output.cpp)
  target_link_libraries(sectfit_example_data PUBLIC sectfit_core testsupport recio)

  # Writes examples/data_for.sfd: make_example_data > examples/data_for.sfd
  add_executable(make_example_data tests/make_example_data.cpp)
  target_link_libraries(make_example_data PRIVATE sectfit_example_data)

  add_executable(sectfit_transcript_tests
    tests/transcript_test.cpp
    tests/report_test.cpp
    tests/example_data_test.cpp)
  target_link_libraries(sectfit_transcript_tests PRIVATE sectfit_example_data testsupport GTest::gtest_main)
  target_compile_definitions(sectfit_transcript_tests PRIVATE
    SECTFIT_EXE="$<TARGET_FILE:sectfit>"
    EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
  add_dependencies(sectfit_transcript_tests sectfit)
  gtest_discover_tests(sectfit_transcript_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()
