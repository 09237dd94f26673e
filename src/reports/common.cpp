#include "reports/common.h"

namespace reports {

int field(const db::Recordset& rs, const char* name) {
    const int i = rs.FieldIndex(QLatin1String(name));
    if (i < 0)
        throw db::DbError(db::DbError::Sql, QString(),
                          QStringLiteral("조회 결과에 %1 필드가 없습니다.").arg(QLatin1String(name)));
    return i;
}

void appendVisitConditions(const framework::QueryState& q, QString& sql, QVariantList& params) {
    const QString chart = q.mask.trimmed();
    if (!chart.isEmpty()) {
        sql += QStringLiteral(" and code = ?");
        params << chart;
    }
    if (q.combo[0].index > 0) sql += QStringLiteral(" and gb1 = %1").arg(q.combo[0].index - 1);
    if (q.combo[1].index > 0) sql += QStringLiteral(" and tn1 = %1").arg(q.combo[1].index);
    if (q.combo[2].index > 0) sql += QStringLiteral(" and gb3 = %1").arg(q.combo[2].index);
    if (q.combo[4].index > 0) sql += QStringLiteral(" and gb5 = %1").arg(q.combo[4].index);
}

QStringList entries(std::initializer_list<const char*> items) {
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

void colorRow(grid::Grid& g, int row) {
    if (g.MaxCols() > 0) g.SetBackColor({1, row, g.MaxCols(), row}, TotalRowColor);
}

} // namespace reports
