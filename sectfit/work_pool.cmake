# The persistent pool of worker threads that shares loops among the cores.
find_package(Threads REQUIRED)
add_library(sectfit_pool STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/work_pool.hpp ${CMAKE_CURRENT_SOURCE_DIR}/work_pool.cpp)
target_include_directories(sectfit_pool PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sectfit_pool PUBLIC Threads::Threads)

if(STRAIN_TESTS)
  add_executable(sectfit_pool_tests tests/work_pool_test.cpp)
  target_link_libraries(sectfit_pool_tests PRIVATE sectfit_pool GTest::gtest_main)
  gtest_discover_tests(sectfit_pool_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
endif()
