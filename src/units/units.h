#pragma once
// Registers every report unit, with the condition dialogs the window layer shows for them.

namespace units {
void registerAll();
}
