#pragma once
// The report generators. Each fills the grids of the document it is given.

#include "framework/generators.h"

namespace reports {

void ReadReport11(framework::RunContext& ctx);
void ReadReport22(framework::RunContext& ctx);
void ReadReport22_1(framework::RunContext& ctx);
void ReadReport22_2(framework::RunContext& ctx);
void ReadReport32(framework::RunContext& ctx);
void ReadReport41(framework::RunContext& ctx, bool excludeHidden);

} // namespace reports
