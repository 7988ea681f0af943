#pragma once
// The work of the reader program duvo-access-reader: it parses an Access file
// (Jet 3 or Jet 4) through libmdb and copies every user table into a new SQLite
// file. It runs in a process of its own, started by formats::PackageDb::open
// under limits, so that a damaged file that crashes or hangs the parser ends
// only that process. Only this program links libmdb and glib; their headers
// reach only access_copy.cpp.
//
// A file is copied whole or not at all. The copy stops with an error when:
// - the file's catalogue (MSysObjects) lacks its own columns or its own entry,
//   gives fewer or more rows than its definition declares or a row with more
//   columns than it has, names an object of no known kind, or lists a table
//   whose name is no readable text, twice, or on the definition page of
//   another table;
// - a table it lists cannot be opened, has no columns, a column of no known
//   type or without a readable name, or a column name twice;
// - the rows read from a table differ from the row count its definition
//   declares, a row cannot be taken apart into its columns, or it lies in a
//   page the file ends inside;
// - a value cannot be read whole as its column's type: a number that is no
//   finite number (NaN, an infinity), a NUMERIC of more than 28 digits, a
//   date that is no day of the years 100 to 9999 (NaN, an infinity, a day
//   outside them), an OLE object or a memo shorter than
//   its header, an OLE object that reads empty while its header declares a
//   length, a memo whose kept bytes (after its header, in another page's row
//   or in a chain of such rows) are not the length its header declares.
//   Table, column and record are named.
// System tables (a system flag, or a name starting with "MSys") are never
// copied; a table flagged as a system table under any other name stops it.
// Not seen: a name changed into another readable name (a letter for a letter),
// or a table's kind changed into another known kind (a query): the catalogue
// keeps no second copy the reader compares them with (only its index does).
//
// What it writes on its standard output, one line each, for the program that
// started it:
//   tablas <n>              the number of user tables
//   tabla <i> <name>        table i (1-based) is being copied
//   filas <k>               k rows of the current table copied so far (the
//                           last such line of a table gives all its rows)
//   error <text>            why the copy stopped (then the exit code is 2)
//   fin                     the copy is complete (then the exit code is 0)
//
// Values as PackageDb::readRows gives them: NULL stays NULL and an empty text
// stays an empty text; yes/no as 0/1, whole numbers as integers, other numbers
// as reals, dates as text "dd/mm/yyyy" or "dd/mm/yyyy hh:mm:ss" (read from the
// stored day number, not from libmdb's text), binary and OLE data as blobs.
// Each column is declared INTEGER, REAL, TEXT, DATETIME (a date) or BLOB.

namespace duvo::access_reader {

// The reader program's main: argv[1] the Access file, argv[2] the SQLite file
// to make. The program makes that file itself and refuses a path that already
// exists (whatever it is). Exit code 0 on success, 2 when the file cannot be
// copied, 64 on a wrong call.
int accessReaderMain(int argc, char **argv);

}  // namespace duvo::access_reader
