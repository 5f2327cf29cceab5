# Classes register themselves by runtime name from static objects, and nothing
# refers to most of them by symbol. A static library would let the linker drop
# those objects, so every library that holds registrations is linked whole.
function(host_link_whole target visibility)
  foreach(library IN LISTS ARGN)
    target_link_libraries(${target} ${visibility} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  endforeach()
endfunction()

# One gtest binary per folder, registered with ctest.
function(host_add_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  host_link_whole(${name} PRIVATE ${ARG_LIBRARIES})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()
