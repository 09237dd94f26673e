#pragma once
// Registers the generators of every report that has one.

namespace reports {
void registerAll();
}
