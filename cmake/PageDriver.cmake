# tests/app/page_driver.cpp: the reader plus a FIFO through which app tests and benchmarks run
# script in the page. Built beside the executable, so it finds the byte extension the same way.
add_executable(leafmere_page_driver ${CMAKE_SOURCE_DIR}/tests/app/page_driver.cpp)
target_link_libraries(leafmere_page_driver PRIVATE leafmere_shell)
add_dependencies(leafmere_page_driver leafmere_bytes)
