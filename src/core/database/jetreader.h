#pragma once
// The process that reads the suite's Jet files for the program (marvane-jet-reader): mdbtools
// runs here alone, never in the program. See jetchild.h for how the two speak.

namespace db {

// Serves one snapshot of a Jet file: its arguments and answers are described in jetchild.h.
// Returns the process's exit code.
int serveJetReader(int argc, char** argv);

} // namespace db
