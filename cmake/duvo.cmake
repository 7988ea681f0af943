# duvo_module(<folder> [GUI] [DEPS <core targets>...] [WINDOW_DEPS <window targets>...])
#
# Every src/<folder> gives two static libraries (its testing/ folder, the test
# doubles of its services, goes into the tests' support library instead):
#   duvo_<folder>          the core: every .cpp under src/<folder>/ except windows/.
#                          Linked to Qt Core and Qt Sql only (GUI adds Qt Gui, for
#                          libraries that paint documents). A core file that includes
#                          a Qt Widgets or Print Support header does not compile.
#   duvo_<folder>_windows  the windows, when src/<folder>/windows/ exists: linked to
#                          the core, Qt Widgets and Print Support, and WINDOW_DEPS.
#
# Include paths follow the dependency lines: a library sees "<folder>/..." only
# for its own folder and the folders it depends on (directly or through another
# library), through a per-folder include root in the build tree.
function(duvo_module name)
  cmake_parse_arguments(ARG "GUI" "" "DEPS;WINDOW_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  # The include root: build/include/<folder>/<folder> -> src/<folder>.
  set(inc ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${inc})
  file(CREATE_LINK ${dir} ${inc}/${name} SYMBOLIC)

  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(core_srcs)
  set(win_srcs)
  foreach(f IN LISTS all)
    if(f MATCHES "^${dir}/windows/")
      list(APPEND win_srcs ${f})
    elseif(f MATCHES "^${dir}/testing/")
      # Test doubles: built into the test support library (tests/CMakeLists.txt).
    else()
      list(APPEND core_srcs ${f})
    endif()
  endforeach()

  add_library(duvo_${name} STATIC ${core_srcs})
  target_include_directories(duvo_${name} PUBLIC ${inc})
  target_include_directories(duvo_${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/core_guard)
  set(qt Qt6::Core Qt6::Sql)
  if(ARG_GUI)
    list(APPEND qt Qt6::Gui)
  else()
    target_include_directories(duvo_${name} BEFORE PRIVATE
                               ${CMAKE_SOURCE_DIR}/cmake/core_guard_nogui)
  endif()
  target_link_libraries(duvo_${name} PUBLIC ${qt} ${ARG_DEPS})
  target_compile_definitions(duvo_${name} PUBLIC DUVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  if(win_srcs)
    add_library(duvo_${name}_windows STATIC ${win_srcs})
    target_link_libraries(duvo_${name}_windows PUBLIC duvo_${name} Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${ARG_WINDOW_DEPS})
  endif()
endfunction()

# duvo_tests(<folder> [DEPS <targets>...])
# Builds tests/<folder>/*.cpp into test_<folder>, linked with duvo_<folder> and
# duvo_<folder>_windows when they exist, and registers every test with CTest (run
# offscreen).
function(duvo_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  set(libs duvo_test_support ${ARG_DEPS})
  foreach(t duvo_${name} duvo_${name}_windows)
    if(TARGET ${t})
      list(APPEND libs ${t})
    endif()
  endforeach()
  target_link_libraries(test_${name} PRIVATE ${libs})
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
