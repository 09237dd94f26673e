// Report 26 "사용수가변환": the one writer of the suite's data. The rules typed into the grid
// rewrite the matching order lines of the slips in a date range; column 13 counts the
// conversions of each rule.
//
// The suite's data must never be lost or half-written. A run first reads every order database
// and counts what would change; the user confirms that; each database is then opened exclusively,
// copied to a backup before its first write, and every converted line is a transaction of its
// own. A database the suite holds is named and left untouched.

#include "reports/fees/report26.h"

#include "core/atomicfile.h"
#include "core/database/jetfile.h"
#include "framework/gridactions.h"
#include "reports/common.h"
#include "reports/reports.h"
#include "reports/units.h"
#include "reports/walks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports {

bool ConversionRule::fromGiven() const {
    return !from.code.isEmpty() || !from.name.isEmpty() || from.dos != 0 || from.day != 0 || !from.yb.isEmpty() ||
           fromSw != 0;
}

bool ConversionRule::toGiven() const {
    return !to.code.isEmpty() || !to.name.isEmpty() || to.dos != 0 || to.day != 0 || !to.yb.isEmpty() || toSw != 0;
}

bool ConversionRule::matches(const OrderLine& l) const {
    if (!from.code.isEmpty() && l.code != from.code) return false;
    if (!from.name.isEmpty() && l.name != from.name) return false;
    if (from.dos != 0 && float(l.dos) != float(from.dos)) return false;
    if (from.day != 0 && l.day != from.day) return false;
    if (!from.yb.isEmpty() && l.yb != from.yb) return false;
    if (fromSw != 0 && double(l.sw) != 2 - fromSw) return false;
    return true;
}

void ConversionRule::apply(OrderLine& l) const {
    if (!to.code.isEmpty()) l.code = to.code;
    if (!to.name.isEmpty()) l.name = to.name;
    if (to.dos != 0) l.dos = double(float(to.dos));
    if (to.day != 0) l.day = to.day;
    if (!to.yb.isEmpty()) l.yb = to.yb;
    if (toSw != 0) l.sw = qint64(2 - toSw);
}

std::vector<ConversionRule> readRules(const grid::Grid& g) {
    std::vector<ConversionRule> rules;
    for (int r = 1; r <= g.MaxRows(); ++r) {
        ConversionRule x;
        x.row = r;
        auto t = [&](int c) { return g.Text(r, c).trimmed(); };
        x.from = {t(1), t(2), t(5), g.Value(r, 3), qint64(g.Value(r, 4)), 0};
        x.fromSw = g.Value(r, 6);
        x.to = {t(7), t(8), t(11), g.Value(r, 9), qint64(g.Value(r, 10)), 0};
        x.toSw = g.Value(r, 12);
        if (!x.fromGiven() && !x.toGiven()) break;
        rules.push_back(x);
    }
    return rules;
}

QString loadRulesCsv(const QString& path, grid::Grid& g) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("변환 규칙 파일 %1 을(를) 읽을 수 없습니다: %2").arg(path, f.errorString());
    QList<QStringList> lines = framework::parseCsv(QString::fromUtf8(f.readAll()));
    // A header line names its columns ("변환전 코드", ...).
    if (!lines.isEmpty() && !lines.first().isEmpty() && lines.first().first().contains(QStringLiteral("코드")))
        lines.removeFirst();
    int row = 0;
    for (const QStringList& cells : lines) {
        if (++row > g.MaxRows()) g.SetMaxRows(row);
        for (int c = 1; c <= 12 && c <= cells.size(); ++c) {
            const QString v = cells[c - 1].trimmed();
            const bool numeric = c == 3 || c == 4 || c == 6 || c == 9 || c == 10 || c == 12;
            if (v.isEmpty()) {
                g.SetText(row, c, QString());
            } else if (numeric) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok)
                    return QStringLiteral("변환 규칙 %1행 %2열의 '%3' 은(는) 숫자가 아닙니다.").arg(row).arg(c).arg(v);
                g.SetValue(row, c, d);
            } else {
                g.SetText(row, c, v);
            }
        }
    }
    return {};
}

namespace {

// The six fields of each slot, under whichever names the file has ("1code" or "code1").
struct SlotFields {
    int code = -1, name = -1, dos = -1, day = -1, yb = -1, sw = -1;
};

std::vector<SlotFields> slotFields(const db::Recordset& rs) {
    std::vector<SlotFields> slots;
    for (int k = 1; k <= 30; ++k) {
        auto f = [&](const char* suffix) {
            const QString n = QString::number(k);
            const int a = rs.FieldIndex(n + QLatin1String(suffix));
            return a >= 0 ? a : rs.FieldIndex(QLatin1String(suffix) + n);
        };
        SlotFields s{f("code"), f("nm"), f("dos"), f("day"), f("yb"), f("sw")};
        if (s.code < 0 && s.name < 0) break;
        slots.push_back(s);
    }
    return slots;
}

OrderLine lineOf(const db::Recordset& rs, const SlotFields& f) {
    OrderLine l;
    if (f.code >= 0) l.code = rs.TrimmedText(f.code);
    if (f.name >= 0) l.name = rs.TrimmedText(f.name);
    if (f.dos >= 0) l.dos = rs.Number(f.dos);
    if (f.day >= 0) l.day = qint64(rs.Number(f.day));
    if (f.yb >= 0) l.yb = rs.TrimmedText(f.yb);
    if (f.sw >= 0) l.sw = qint64(rs.Number(f.sw));
    return l;
}

struct MonthFile {
    int department;
    QString path;
    int changedLines = 0, slips = 0;
};

class Conversion {
public:
    Conversion(framework::RunContext& ctx, std::vector<ConversionRule> rules) : ctx_(ctx), rules_(std::move(rules)) {
        const framework::QueryState& q = ctx.query;
        sql_ = QStringLiteral("select * from slip where ymd >= ? and ymd <= ?");
        params_ << yyyymmdd(q.dateS) << yyyymmdd(q.dateE);
        appendChartNumber(q, "code", sql_, params_);
        if (q.combo[0].index > 0) sql_ += QStringLiteral(" and gb1 = %1").arg(q.combo[0].index - 1);
        if (q.combo[1].index > 0) sql_ += QStringLiteral(" and gb2 = %1").arg(q.combo[1].index);
        if (q.combo[2].index > 0) sql_ += QStringLiteral(" and gb3 = %1").arg(q.combo[2].index);
    }

    // Reads every month's orders and counts the lines the rules would change.
    void plan() {
        walkMonthlyDatabases(
            ctx_, 30, core::yyyymm(ctx_.query.dateS), core::yyyymm(ctx_.query.dateE), [&](DataFile& f) {
                // The suite's Access files are only read, never written.
                if (db::isJetFile(ctx_.session.paths().resolve(f.path)))
                    throw core::ConfigError(
                        QStringLiteral("%1 은(는) 진료 프로그램의 Access(Jet) 파일이라 처방을 바꿀 수 "
                                       "없습니다. 바꾸려면 먼저 marvane-convert 로 진료 프로그램 폴더를 "
                                       "SQLite 로 옮기고, 옮긴 폴더를 드라이브 표에 지정하십시오.")
                            .arg(f.path));
                MonthFile m{f.department, f.path};
                auto rs = f.database.OpenRecordset(sql_, db::dbOpenSnapshot, params_);
                const auto slots = slotFields(*rs);
                forEachRecord(ctx_, *rs, [&] {
                    bool any = false;
                    for (const SlotFields& sf : slots) {
                        OrderLine line = lineOf(*rs, sf);
                        if (line.code.isEmpty() && line.name.isEmpty()) break;
                        bool matched = false;
                        for (const ConversionRule& r : rules_)
                            if (r.complete() && r.matches(line)) {
                                r.apply(line);
                                matched = true;
                            }
                        if (matched) {
                            ++m.changedLines;
                            any = true;
                        }
                    }
                    if (any) ++m.slips;
                });
                if (m.changedLines > 0) files_.push_back(m);
            });
    }

    const std::vector<MonthFile>& files() const { return files_; }

    QString planText() const {
        int lines = 0;
        QString list;
        for (const MonthFile& m : files_) {
            lines += m.changedLines;
            list += QStringLiteral("\n  %1: 처방 %2줄 (처방전 %3장)").arg(m.path).arg(m.changedLines).arg(m.slips);
        }
        return QStringLiteral("다음 처방 자료 %1줄을 변환 규칙대로 바꿉니다:%2\n\n바꾸기 전에 각 파일을 백업합니다. "
                              "계속하시겠습니까?")
            .arg(lines)
            .arg(list);
    }

    // Converts the planned files; returns the backup folder ("" when nothing was written).
    QString write(grid::Grid& g, QStringList& problems) {
        core::Session& s = ctx_.session;
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        backupDir_ = s.ownFile(QStringLiteral("backup/사용수가변환-") + stamp);
        const QString& backupDir = backupDir_;
        bool wrote = false;
        for (const MonthFile& m : files_) {
            s.SelectDepartment(s.SetupMatrix(12, m.department));
            try {
                convertFile(m, backupDir, g);
                wrote = true;
            } catch (const db::DbError& e) {
                problems << QStringLiteral("%1: %2 (이 파일은 바꾸지 않았습니다)").arg(m.path, e.message());
            } catch (const core::ConfigError& e) {
                problems << QStringLiteral("%1: %2 (이 파일은 바꾸지 않았습니다)").arg(m.path, e.message());
            }
        }
        return wrote ? backupDir : QString();
    }

private:
    framework::RunContext& ctx_;
    std::vector<ConversionRule> rules_;
    QString sql_;
    QVariantList params_;
    std::vector<MonthFile> files_;
    QString backupDir_;

public:
    const QString& backupFolder() const { return backupDir_; }

private:
    void convertFile(const MonthFile& m, const QString& backupDir, grid::Grid& g) {
        core::Session& s = ctx_.session;
        // Exclusive: nobody reads or writes the file while it is copied and converted. A file
        // the suite holds fails here, before anything is written.
        auto database = s.openExclusive(m.path);
        const QString native = s.paths().resolve(m.path);
        backup(native, backupDir + QStringLiteral("/%1/").arg(m.department) + QFileInfo(native).fileName());
        auto rs = database->OpenRecordset(sql_, db::dbOpenDynaset, params_);
        const auto slots = slotFields(*rs);
        forEachRecord(ctx_, *rs, [&] {
            for (const SlotFields& sf : slots) {
                OrderLine line = lineOf(*rs, sf);
                if (line.code.isEmpty() && line.name.isEmpty()) break;
                for (const ConversionRule& r : rules_) {
                    if (!r.complete() || !r.matches(line)) continue;
                    OrderLine next = line;
                    r.apply(next);
                    // One line, one transaction: it is converted whole or not at all.
                    database->BeginTrans();
                    try {
                        rs->Edit();
                        if (!r.to.code.isEmpty() && sf.code >= 0) rs->SetValue(sf.code, next.code);
                        if (!r.to.name.isEmpty() && sf.name >= 0) rs->SetValue(sf.name, next.name);
                        if (r.to.dos != 0 && sf.dos >= 0) rs->SetValue(sf.dos, double(float(next.dos)));
                        if (r.to.day != 0 && sf.day >= 0) rs->SetValue(sf.day, next.day);
                        if (!r.to.yb.isEmpty() && sf.yb >= 0) rs->SetValue(sf.yb, next.yb);
                        if (r.toSw != 0 && sf.sw >= 0) rs->SetValue(sf.sw, next.sw);
                        rs->Update();
                        database->CommitTrans();
                    } catch (const db::DbError&) {
                        rs->CancelUpdate();
                        database->Rollback();
                        continue; // not converted, not counted; the run goes on
                    }
                    line = next;
                    g.AddValue(r.row, 13, 1);
                }
            }
        });
        rs->Close();
        database->Close();
    }

    // A whole copy of the file, synced to disk, before its first write.
    static void backup(const QString& native, const QString& target) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(native);
        if (!in.open(QIODevice::ReadOnly))
            throw core::ConfigError(
                QStringLiteral("백업하려고 %1 을(를) 읽을 수 없습니다: %2").arg(native, in.errorString()));
        core::AtomicFile out(target);
        if (!out.open()) throw core::ConfigError(out.problem());
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw core::ConfigError(QStringLiteral("%1 을(를) 읽는 중 오류: %2").arg(native, in.errorString()));
            if (out.write(chunk) != chunk.size()) throw core::ConfigError(out.problem());
        }
        const QString m = out.commit();
        if (!m.isEmpty()) throw core::ConfigError(m);
    }
};

} // namespace

void ReadReport26(framework::RunContext& ctx) {
    grid::Grid& g = ctx.doc.grid(0);
    if (ctx.headlessInputs && ctx.headlessInputs->contains(QStringLiteral("rules"))) {
        const QString m = loadRulesCsv(ctx.headlessInputs->value(QStringLiteral("rules")).toString(), g);
        if (!m.isEmpty()) throw core::ConfigError(m);
    }
    Conversion conversion(ctx, readRules(g));
    conversion.plan();
    const QString warning = QStringLiteral("청구전에 반드시 다시 계산을 해야 합니다.");
    if (conversion.files().empty()) {
        ctx.notify(QStringLiteral("변환 규칙에 맞는 처방이 없습니다. 바꾼 자료는 없습니다.\n") + warning);
        return;
    }
    ConversionConfirm confirm;
    confirm.text = conversion.planText();
    const bool yes = ctx.headlessInputs
                         ? ctx.headlessInputs->value(QStringLiteral("yes")).toString() == QLatin1String("1")
                         : ctx.showDialog(confirm);
    if (!yes) {
        ctx.notify(ctx.headlessInputs ? confirm.text.section(QStringLiteral("\n\n"), 0, 0) +
                                            QStringLiteral("\n(--yes 가 없어 아무것도 바꾸지 않았습니다.)")
                                      : QStringLiteral("변환을 취소했습니다. 바꾼 자료는 없습니다."));
        return;
    }
    QStringList problems;
    QString backupDir;
    try {
        backupDir = conversion.write(g, problems);
    } catch (const framework::RunCancelled&) {
        // Every line is its own transaction: the lines converted so far stay converted, whole.
        ctx.notify(QStringLiteral("변환을 중지했습니다. 그때까지 바꾼 처방은 바뀐 채로 남고(표의 변환건수), 나머지는 "
                                  "그대로입니다. 백업: %1\n")
                       .arg(conversion.backupFolder()) +
                   warning);
        throw;
    }
    QString report;
    if (!backupDir.isEmpty()) report += QStringLiteral("바꾸기 전의 파일을 %1 에 백업했습니다.\n").arg(backupDir);
    if (!problems.isEmpty())
        report += QStringLiteral("다음 파일은 다른 프로그램이 쓰고 있거나 열 수 없어 바꾸지 않았습니다:\n  ") +
                  problems.join(QStringLiteral("\n  ")) + u'\n';
    ctx.notify(report + warning);
}

framework::ReportUnit unit26() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 26;
    u.run = ReadReport26;
    u.toolbar = {{C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3}, {}, {}};
    // The conversion rules are typed into 500 empty rows; the window is titled with the caption.
    u.initialRows = 500;
    u.initialTitle = QStringLiteral("사용수가변환");
    u.editableColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    u.editableNumbers = {3, 4, 6, 9, 10, 12};
    u.sortsByHeader = false;
    u.dialogOptions = {QStringLiteral("--rules"), QStringLiteral("--yes")};
    return u;
}

} // namespace reports
