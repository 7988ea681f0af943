# duvo_module(<folder> [DEPS <targets>...])
# Builds src/<folder>/*.cpp (recursively) into the static library duvo_<folder>.
function(duvo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(duvo_${name} STATIC ${srcs})
  target_include_directories(duvo_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(duvo_${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql
                        Qt6::PrintSupport ${ARG_DEPS})
  target_compile_definitions(duvo_${name} PUBLIC
    DUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# duvo_tests(<folder> [DEPS <targets>...])
# Builds tests/<folder>/*.cpp into test_<folder>, linked with duvo_<folder> when it
# exists, and registers every test with CTest (run offscreen).
function(duvo_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  set(libs duvo_test_support ${ARG_DEPS})
  if(TARGET duvo_${name})
    list(APPEND libs duvo_${name})
  endif()
  target_link_libraries(test_${name} PRIVATE ${libs})
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
