// Placed first on the include path of core libraries that are not declared GUI:
// such a library uses Qt Core and Qt Sql only.
#error "This core library must not use Qt Gui (declare it GUI in its CMakeLists.txt if it paints documents)"
