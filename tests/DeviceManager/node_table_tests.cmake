# The node table on its own: hot-plug sequences and what the table answers.
list(APPEND TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/node_table_test.cpp)
