#pragma once
// The work of the reader program duvo-access-reader: it parses an Access file
// (Jet 3 or Jet 4) through libmdb and copies every user table into a new SQLite
// file. It runs in a process of its own, started by PackageDb::open under
// limits, so that a damaged file that crashes or hangs the parser ends only that
// process. libmdb's and glib's headers reach only access_copy.cpp.
//
// What it writes on its standard output, one line each, for the program that
// started it:
//   tablas <n>              the number of user tables
//   tabla <i> <name>        table i (1-based) is being copied
//   filas <k>               k rows of the current table copied so far
//   error <text>            why the copy stopped (then the exit code is 2)
//   fin                     the copy is complete (then the exit code is 0)
//
// Values as PackageDb::readRows gives them: NULL stays NULL and an empty text
// stays an empty text; yes/no as 0/1, whole numbers as integers, other numbers
// as reals, dates as text "dd/mm/yyyy" or "dd/mm/yyyy hh:mm:ss", binary and OLE
// data as blobs. Each column is declared INTEGER, REAL, TEXT or BLOB.

namespace duvo::formats {

// The reader program's main: argv[1] the Access file, argv[2] the SQLite file
// to make (it must not exist). Exit code 0 on success, 2 when the file cannot
// be copied, 64 on a wrong call.
int accessReaderMain(int argc, char **argv);

}  // namespace duvo::formats
