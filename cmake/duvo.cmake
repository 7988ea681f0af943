# Precompiled headers: the Qt, GoogleTest and standard headers nearly every file
# of a kind of target includes are parsed once per kind instead of once per file,
# a large part of the compile time of a clean build. CORE holds Qt Core and Sql
# only (a core must not see widgets), WIDGETS adds the widget headers the windows
# use, TESTS (tests/CMakeLists.txt) adds GoogleTest to WIDGETS.
set(DUVO_PCH_CORE
  <QString> <QStringList> <QVariant> <QVariantList> <QList> <QHash> <QMap> <QSet>
  <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QRegularExpression>
  <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
  <algorithm> <array> <functional> <memory> <optional> <vector>)
set(DUVO_PCH_WIDGETS ${DUVO_PCH_CORE}
  <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QGroupBox>
  <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QKeyEvent> <QMdiArea> <QMdiSubWindow>
  <QAction> <QTimer> <QHeaderView> <QComboBox> <QCheckBox> <QRadioButton> <QTableView>)
option(DUVO_PCH "Precompile the common Qt and GoogleTest headers" ON)

# duvo_precompile(<target> CORE|WIDGETS|TESTS)
# The first target of a kind compiles the kind's header and every later one
# reuses it, so each kind is compiled once per build. They share it because they
# are compiled with the same options; a header compiled with other options is
# refused (-Winvalid-pch, an error with DUVO_WERROR) rather than silently slow.
function(duvo_precompile target kind)
  if(NOT DUVO_PCH)
    return()
  endif()
  get_property(donor GLOBAL PROPERTY DUVO_PCH_DONOR_${kind})
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${DUVO_PCH_${kind}})
    set_property(GLOBAL PROPERTY DUVO_PCH_DONOR_${kind} ${target})
  endif()
endfunction()

# duvo_precompile_folder(<folder> CORE|WIDGETS): every program and library made
# in <folder> and the folders under it.
function(duvo_precompile_folder dir kind)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      duvo_precompile(${t} ${kind})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    duvo_precompile_folder(${d} ${kind})
  endforeach()
endfunction()

# duvo_moc_if_needed(<target> <sources>...): moc for a target only when one of
# its files declares a Qt object.
function(duvo_moc_if_needed target)
  foreach(f IN LISTS ARGN)
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(hits)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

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
  duvo_precompile(duvo_${name} CORE)
  duvo_moc_if_needed(duvo_${name} ${core_srcs})

  if(win_srcs)
    add_library(duvo_${name}_windows STATIC ${win_srcs})
    target_link_libraries(duvo_${name}_windows PUBLIC duvo_${name} Qt6::Gui Qt6::Widgets
                          Qt6::PrintSupport ${ARG_WINDOW_DEPS})
    duvo_precompile(duvo_${name}_windows WIDGETS)
    duvo_moc_if_needed(duvo_${name}_windows ${win_srcs})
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
  duvo_precompile(test_${name} TESTS)
  gtest_discover_tests(test_${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
