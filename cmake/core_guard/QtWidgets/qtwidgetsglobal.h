// Placed first on the include path of every core library: a core file that
// includes a Qt Widgets header stops here. Windows live in src/<folder>/windows/.
#error "A core library must not use Qt Widgets: move this file under src/<folder>/windows/"
