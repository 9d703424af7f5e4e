# Placeholder until the driver is built: a main that links recio.
add_executable(sectfit main.cpp)
target_link_libraries(sectfit PRIVATE recio)
