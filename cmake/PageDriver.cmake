# tests/app/page_driver.cpp: the reader plus a FIFO through which app tests and benchmarks run
# script in the page. Built beside the executable, so it finds the byte extension the same way.
add_executable(leafmere_page_driver ${CMAKE_SOURCE_DIR}/tests/app/page_driver.cpp)
# It serves the sources as they are: its tests import single modules of the running page.
target_link_libraries(leafmere_page_driver PRIVATE leafmere_shell leafmere_resources_sources)
add_dependencies(leafmere_page_driver leafmere_bytes)
