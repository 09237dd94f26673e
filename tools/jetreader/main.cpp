// marvane-jet-reader: reads one snapshot of a Jet (Access) file for the program, which starts it;
// mdbtools runs here and nowhere else, so that a damaged file it crashes on ends this process
// alone (see src/core/database/jetchild.h).

#include "core/database/jetreader.h"
#include "core/platform.h"

int main(int argc, char** argv) {
    // A copy beyond the file-size limit fails with a message, never ends the process.
    core::platform::ignoreFileSizeSignal();
#if !defined(__SANITIZE_ADDRESS__)
    // A library that allocates without end on a damaged file fails here instead of exhausting
    // the computer. (AddressSanitizer reserves far more address space of its own.)
    core::platform::limitMemory(qint64(4) << 30);
#endif
    return db::serveJetReader(argc, argv);
}
