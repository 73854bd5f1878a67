// zz_makedb: builds the shipped database files from the schema scripts, the
// saved-query files and the seed files of data/.
//
//   zz_makedb <data-folder> <output-folder> [<layout-file>]
//
// The layout file, when named, receives the data files' tables and columns
// for the program to compile in (DbBuilder::writeLayout).
//
// Everything is built in a scratch folder beside the output and checked (every
// saved query is created and run with all data files attached) before the
// files are moved into place, so a failed run never leaves half-built files.

#include "DbBuilder.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <data-folder> <output-folder> [<layout-file>]\n", argv[0]);
        return 2;
    }
    try {
        zz::makedb::DbBuilder builder(argv[1], argv[2], argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
        builder.build();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zz_makedb: %s\n", e.what());
        return 1;
    }
    return 0;
}
