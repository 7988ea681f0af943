// Placed first on the include path of every core library: printing belongs to
// the window libraries (src/<folder>/windows/).
#error "A core library must not use Qt Print Support: move this file under src/<folder>/windows/"
