// duvo-access-reader: copies the tables of an Access package file into a new
// SQLite file, in a process of its own (see access_copy.h).
#include "access_copy.h"

int main(int argc, char **argv) { return duvo::access_reader::accessReaderMain(argc, argv); }
