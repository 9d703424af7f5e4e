# The numerical core of the analysis: section frames and scales, the fit
# equations and their least-squares solution, the Jacobi decomposition, the
# principal axes and the row operations. The error propagation adds its
# sources to this library in errors.cmake.
add_library(sectfit_core STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/arrays.hpp
  ${CMAKE_CURRENT_SOURCE_DIR}/jacobi_svd.hpp ${CMAKE_CURRENT_SOURCE_DIR}/jacobi_svd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/row_vectors.hpp ${CMAKE_CURRENT_SOURCE_DIR}/row_vectors.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/section_frames.hpp ${CMAKE_CURRENT_SOURCE_DIR}/section_frames.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/relative_scales.hpp ${CMAKE_CURRENT_SOURCE_DIR}/relative_scales.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/least_squares.hpp ${CMAKE_CURRENT_SOURCE_DIR}/least_squares.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ellipsoid_fit.hpp ${CMAKE_CURRENT_SOURCE_DIR}/ellipsoid_fit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/axis_orientation.hpp ${CMAKE_CURRENT_SOURCE_DIR}/axis_orientation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/principal_axes.hpp ${CMAKE_CURRENT_SOURCE_DIR}/principal_axes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/analysis.hpp ${CMAKE_CURRENT_SOURCE_DIR}/analysis.cpp)
target_include_directories(sectfit_core PUBLIC ${PROJECT_SOURCE_DIR})


if(STRAIN_TESTS)
  add_executable(sectfit_core_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/jacobi_svd_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/row_vectors_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/section_geometry_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/principal_axes_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/fit_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden_tables.hpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden_test.cpp)
  target_link_libraries(sectfit_core_tests PRIVATE sectfit_core testsupport GTest::gtest_main)
  gtest_discover_tests(sectfit_core_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()
