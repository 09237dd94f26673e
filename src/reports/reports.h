#pragma once
// The report generators. Each fills the grids of the document it is given.

#include "framework/generators.h"

namespace reports {

void ReadReport11(framework::RunContext& ctx);
void ReadReport12(framework::RunContext& ctx);
void ReadReport21(framework::RunContext& ctx);
void ReadReport22(framework::RunContext& ctx);
void ReadReport23(framework::RunContext& ctx);
void ReadReport24(framework::RunContext& ctx);
void ReadReport25(framework::RunContext& ctx);
void ReadReport26(framework::RunContext& ctx);
void ReadReport22_1(framework::RunContext& ctx);
void ReadReport22_2(framework::RunContext& ctx);
void ReadReport31(framework::RunContext& ctx);
void ReadReport32(framework::RunContext& ctx);
void ReadReport33(framework::RunContext& ctx);
void ReadReport34(framework::RunContext& ctx);
void ReadReport35(framework::RunContext& ctx);
void ReadReport36(framework::RunContext& ctx);
void ReadReport41(framework::RunContext& ctx, bool excludeHidden);
void ReadReport42(framework::RunContext& ctx, bool excludeHidden);
void ReadReport43(framework::RunContext& ctx);
// The chart of `column` of the view's grid (column <= 0: its active column).
void ChartReport42(framework::ReportDocument& doc, int view, int column);
std::pair<int, int> report42Place(int gb1);
void ReadReport51(framework::RunContext& ctx);
void ChartReport51(framework::ReportDocument& doc, int column);
int report51Row(int category);
void ReadReport52(framework::RunContext& ctx);
void ChartReport52(framework::ReportDocument& doc, int column);
void ReadReport53(framework::RunContext& ctx);
void ReadReport54(framework::RunContext& ctx);
void ChartReport54(framework::ReportDocument& doc, int column);
void ReadReport55(framework::RunContext& ctx);
void ReadReport56(framework::RunContext& ctx);

} // namespace reports
