#include "reports/index/patientindex.h"

#include "core/session.h"
#include "framework/querytoolbar.h"
#include "reports/common.h"

namespace reports {

QString beginsWithPattern(const QString& typed) {
    QString p;
    for (QChar c : typed.trimmed()) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            p += u'[' + QString(c) + u']';
        else
            p += c;
    }
    return p + u'*';
}

void FindIt(core::Session& s, const framework::QueryState& q, FindMode mode, const QString& value, grid::Grid& g,
            const std::function<void(int)>& progress) {
    g.SetMaxRows(0);
    markRegistrationNumbers(g, 3);
    if (value.trimmed().isEmpty()) return;
    const char* field = mode == FindMode::ChartNumber ? "code" : mode == FindMode::RegistrationNumber ? "id" : "nm";
    const QString sql =
        QStringLiteral("select code, nm, id, pnm5, gb2, gb5 from person where %1 like ?").arg(QLatin1String(field));
    const QVariantList params{beginsWithPattern(value)};
    // Every department, whatever the toolbar shows; a shared patient database once.
    core::DepartmentIteration(
        s, QString(), [](const core::Session& x) { return x.database(26); },
        [&](int) {
            const QString path = s.database(26);
            if (!s.fileExists(path)) return;
            auto d = s.openReadOnly(path);
            auto rs = d->OpenRecordset(sql, db::dbOpenDynaset, params);
            const qint64 total = rs->RecordCount();
            qint64 done = 0;
            for (; !rs->Eof(); rs->MoveNext()) {
                const int r = appendRow(g);
                for (int c = 0; c < 4; ++c)
                    g.SetText(r, c + 1, rs->Value(c).toString());
                const int dept = code(*rs, 4), room = code(*rs, 5);
                g.SetText(r, 5, dept >= 0 ? q.combo[3].items.value(dept) : QString());
                g.SetText(r, 6, room >= 0 ? q.combo[4].items.value(room) : QString());
                if (progress && total > 0) progress(int(++done * 100 / total));
            }
        });
}

GridCell findChartNumber(const grid::Grid& g, const QString& chartNumber) {
    const QString wanted = chartNumber.trimmed();
    if (wanted.isEmpty() || g.MaxRows() == 0) return {};
    for (int c = 1; c <= g.MaxCols(); ++c) {
        if (g.Text(0, c).trimmed() != QStringLiteral("챠트번호")) continue;
        for (int r = 1; r <= g.MaxRows(); ++r)
            if (g.RawText(r, c).trimmed() == wanted || g.Text(r, c).trimmed() == wanted) return {r, c};
        return {}; // only the first such column is searched
    }
    return {};
}

} // namespace reports
