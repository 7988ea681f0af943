// Stands in for duvo-access-reader where a test needs a reader that misbehaves
// in a way no fixture makes the real one do. What it does is told by the name of
// the Access file it is given:
//   crash.mdb   dies of a segmentation fault
//   flood.mdb   writes a megabyte without a line break, then says nothing more
//   nofin.mdb   says there are no tables and ends well without saying "fin"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 3) return 64;
    std::string name = argv[1];
    name = name.substr(name.find_last_of('/') + 1);
    if (name == "crash.mdb") raise(SIGSEGV);
    if (name == "flood.mdb") {
        const std::string chunk(4096, 'x');
        for (int i = 0; i < 256; ++i) std::fwrite(chunk.data(), 1, chunk.size(), stdout);
        std::fflush(stdout);
        for (;;) pause();
    }
    if (name == "nofin.mdb") {
        std::puts("tablas 0");
        return 0;
    }
    return 2;
}
