#include "reports/common.h"

namespace reports {

int field(const db::Recordset& rs, const char* name) {
    const int i = rs.FieldIndex(QLatin1String(name));
    if (i < 0)
        throw db::DbError(db::DbError::Sql, QString(),
                          QStringLiteral("조회 결과에 %1 필드가 없습니다.").arg(QLatin1String(name)));
    return i;
}

void colorRow(grid::Grid& g, int row) {
    if (g.MaxCols() > 0) g.SetBackColor({1, row, g.MaxCols(), row}, TotalRowColor);
}

} // namespace reports
