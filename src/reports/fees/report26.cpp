// Report 26 "사용수가변환": the one writer of the suite's data. The rules typed into the grid
// rewrite the matching order lines of the slips in a date range; column 13 counts the
// conversions of each rule.
//
// The suite's data must never be lost or half-written. Every rule is checked before anything is
// read. A run then reads every order database and counts what would change; the user confirms
// that. Each database is then opened exclusively and kept so until it is done: it is checked,
// copied through the engine (its journal or log included) into a backup folder of this run's
// own, the copy is read back, and the whole file is converted in one transaction, so that a file
// is either wholly converted or as it was. A file that cannot be written, is damaged or is held
// by the suite is named and left untouched.

#include "reports/fees/report26.h"

#include "core/database/jetfile.h"
#include "core/platform.h"
#include "framework/accesslog.h"
#include "framework/gridactions.h"
#include "reports/common.h"
#include "reports/fees/conversionundo.h"
#include "reports/fees/fees.h"
#include "reports/walks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstring>

namespace reports {

double singlePrecisionQuantity(double v) {
    const float f = float(v);
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double out = double(f);
    if (written.ec == std::errc()) std::from_chars(buf, written.ptr, out);
    return out;
}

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
    if (to.dos != 0) l.dos = singlePrecisionQuantity(to.dos);
    if (to.day != 0) l.day = to.day;
    if (!to.yb.isEmpty()) l.yb = to.yb;
    if (toSw != 0) l.sw = qint64(2 - toSw);
}

namespace {

// The rule grid's columns: their names for messages, and what they hold.
QString columnName(int c) {
    static const char* names[] = {
        "",          "변환전 코드", "변환전 이름", "변환전 수량", "변환전 일수", "변환전 구분",
        "변환전 sw", "변환후 코드", "변환후 이름", "변환후 수량", "변환후 일수", "변환후 구분",
        "변환후 sw"};
    static_assert(sizeof names / sizeof *names == 13);
    const QString n = c >= 1 && c <= 12 ? QString::fromUtf8(names[c]) : QString();
    return QStringLiteral("%1열(%2)").arg(c).arg(n);
}

bool isNumberColumn(int c) {
    return c == 3 || c == 4 || c == 6 || c == 9 || c == 10 || c == 12;
}

QString where(int row, int c) {
    return QStringLiteral("변환 규칙 %1행 %2").arg(row).arg(columnName(c));
}

// Why a text cannot stand in an order line; "" when it can.
QString textProblem(const QString& t, int row, int c) {
    const int limit = (c == 1 || c == 7) ? kRuleCodeLength : (c == 5 || c == 11) ? kRuleYbLength : kRuleNameLength;
    if (t.size() > limit)
        return QStringLiteral("%1: 글자가 %2자로, 처방 자료의 이 칸에 들어가는 %3자를 넘습니다.")
            .arg(where(row, c))
            .arg(t.size())
            .arg(limit);
    for (int i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        const ushort u = ch.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xfffd || u == 0x2028 || u == 0x2029)
            return QStringLiteral("%1: 쓸 수 없는 제어 문자(U+%2)가 들어 있습니다.")
                .arg(where(row, c))
                .arg(u, 4, 16, QChar(u'0'));
        // Format characters show nothing or turn the text around (U+200B, U+202E, U+FEFF, ...),
        // and so do the Hangul fillers: a code holding one looks like another code.
        if (ch.category() == QChar::Other_Format || u == 0x115f || u == 0x1160 || u == 0x3164 || u == 0xffa0)
            return QStringLiteral("%1: 보이지 않거나 글의 방향을 바꾸는 글자(U+%2)가 들어 있습니다.")
                .arg(where(row, c))
                .arg(u, 4, 16, QChar(u'0'));
        if (ch.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate()) return QStringLiteral("%1: 깨진 글자가 들어 있습니다.").arg(where(row, c));
    }
    return {};
}

// Why a number cannot stand in an order line; "" when it can (0 is "not given").
QString numberProblem(double v, int row, int c) {
    if (!std::isfinite(v)) return QStringLiteral("%1: 숫자가 아닙니다.").arg(where(row, c));
    if (v == 0) return {};
    if (c == 3 || c == 9) {
        if (v < 0 || v > kRuleMaxQuantity)
            return QStringLiteral("%1: 수량 %2 은(는) 0보다 크고 %3 이하여야 합니다.")
                .arg(where(row, c))
                .arg(v)
                .arg(kRuleMaxQuantity);
        return {};
    }
    if (c == 4 || c == 10) {
        if (v != std::floor(v) || v < 0 || v > kRuleMaxDays)
            return QStringLiteral("%1: 일수 %2 은(는) 1~%3 의 정수여야 합니다.")
                .arg(where(row, c))
                .arg(v)
                .arg(kRuleMaxDays);
        return {};
    }
    // 구분 f writes sw = 2 - f: 1 for sw 1, 2 for sw 0.
    if (v != 1 && v != 2)
        return QStringLiteral("%1: %2 은(는) 쓸 수 없습니다. 1(sw 1) 또는 2(sw 0)만 씁니다.").arg(where(row, c)).arg(v);
    return {};
}

} // namespace

std::vector<ConversionRule> readRules(const grid::Grid& g, QString* problem) {
    std::vector<ConversionRule> rules;
    auto fail = [&](const QString& m) {
        if (problem) *problem = m;
        return std::vector<ConversionRule>{};
    };
    for (int r = 1; r <= g.MaxRows(); ++r) {
        ConversionRule x;
        x.row = r;
        auto t = [&](int c) { return g.Text(r, c).trimmed(); };
        x.from = {t(1), t(2), t(5), g.Value(r, 3), 0, 0};
        x.fromSw = g.Value(r, 6);
        x.to = {t(7), t(8), t(11), g.Value(r, 9), 0, 0};
        x.toSw = g.Value(r, 12);
        for (int c = 1; c <= 12; ++c) {
            const QString m = isNumberColumn(c) ? numberProblem(g.Value(r, c), r, c) : textProblem(t(c), r, c);
            if (!m.isEmpty()) return fail(m);
        }
        x.from.day = qint64(g.Value(r, 4));
        x.to.day = qint64(g.Value(r, 10));
        if (!x.fromGiven() && !x.toGiven()) break;
        if (int(rules.size()) >= kMaxRules)
            return fail(
                QStringLiteral("변환 규칙은 %1개까지입니다. %2행부터는 나누어 실행하십시오.").arg(kMaxRules).arg(r));
        rules.push_back(x);
    }
    if (problem) problem->clear();
    return rules;
}

QString loadRulesCsv(const QString& path, grid::Grid& g) {
    QByteArray data;
    const int error = core::platform::readRegularFile(path, kRulesFileMaxBytes, &data);
    if (error == EFBIG)
        return QStringLiteral("변환 규칙 파일 %1 이(가) 너무 큽니다 (%2 KB 까지). 규칙은 %3개까지입니다.")
            .arg(path)
            .arg(kRulesFileMaxBytes / 1024)
            .arg(kMaxRules);
    if (error == EINVAL) return QStringLiteral("변환 규칙 파일 %1 은(는) 보통 파일이 아닙니다.").arg(path);
    if (error != 0)
        return QStringLiteral("변환 규칙 파일 %1 을(를) 읽을 수 없습니다: %2")
            .arg(path, QString::fromLocal8Bit(strerror(error)));
    // UTF-8 only: another encoding would put wrong letters into the suite's data.
    const QList<QByteArray> rawLines = data.split('\n');
    for (int i = 0; i < rawLines.size(); ++i) {
        QStringDecoder check(QStringDecoder::Utf8);
        (void)QString(check(rawLines[i]));
        if (check.hasError())
            return QStringLiteral("변환 규칙 파일 %1 의 %2행이 UTF-8 이 아닙니다 (한글 윈도의 CP949/EUC-KR 로 "
                                  "저장한 파일 같습니다). UTF-8 로 저장해 주십시오.")
                .arg(path)
                .arg(i + 1);
    }
    int unclosed = 0;
    QList<QStringList> lines = framework::parseCsv(QString::fromUtf8(data), &unclosed);
    if (unclosed > 0)
        return QStringLiteral("변환 규칙 파일 %1 의 %2행에서 연 따옴표(\")가 닫히지 않았습니다.")
            .arg(path)
            .arg(unclosed);
    // A header line names its columns ("변환전 코드", ...).
    int first = 1;
    if (!lines.isEmpty() && !lines.first().isEmpty() && lines.first().first().contains(QStringLiteral("코드"))) {
        lines.removeFirst();
        first = 2;
    }
    if (lines.size() > kMaxRules) {
        // Blank lines at the end are no rules.
        while (lines.size() > kMaxRules && lines.last().join(QString()).trimmed().isEmpty())
            lines.removeLast();
        if (lines.size() > kMaxRules)
            return QStringLiteral("변환 규칙 파일 %1 에 규칙이 %2줄 있습니다. 한 번에 %3개까지 바꿉니다.")
                .arg(path)
                .arg(lines.size())
                .arg(kMaxRules);
    }
    int row = 0;
    for (const QStringList& cells : lines) {
        if (++row > g.MaxRows()) g.SetMaxRows(row);
        for (int c = 1; c <= 12 && c <= cells.size(); ++c) {
            const QString v = cells[c - 1].trimmed();
            const QString at = QStringLiteral("변환 규칙 파일 %1행 %2").arg(row + first - 1).arg(columnName(c));
            if (v.isEmpty()) {
                g.SetText(row, c, QString());
            } else if (isNumberColumn(c)) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (!ok || !std::isfinite(d))
                    return QStringLiteral("%1: '%2' 은(는) 숫자가 아닙니다.").arg(at, v.left(40));
                const QString m = numberProblem(d, row, c);
                if (!m.isEmpty()) return at + m.mid(m.indexOf(u':'));
                g.SetValue(row, c, d);
            } else {
                const QString m = textProblem(v, row, c);
                if (!m.isEmpty()) return at + m.mid(m.indexOf(u':'));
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

// The fields of an order line a rule writes.
enum LineField : quint8 { FCode = 1, FName = 2, FDos = 4, FDay = 8, FYb = 16, FSw = 32 };

// A line as the rules leave it, and the fields they write.
struct LineEdit {
    int slot; // index into the file's slots
    OrderLine next;
    quint8 fields;
};

// The lines of one slip the rules change.
struct RowEdit {
    QVariant bookmark;
    std::vector<LineEdit> lines;
};

struct MonthFile {
    int department = 0;
    QString path;
    qint64 rows = 0; // slips read
    int changedLines = 0, slips = 0;
    QString damage;                   // why the file is not converted, when found damaged
    QByteArray stamp;                 // the file's state the plan was made on ("": none)
    std::vector<SlotFields> slots;    // the slots' fields in the plan's recordset
    std::vector<QString> columnNames; // their names, six a slot in LineField order ("": none)
    std::vector<RowEdit> edits;       // what the rules change, slip by slip
    std::vector<int> counts;          // the lines each rule changes
};

// What became of one planned file.
struct FileOutcome {
    const MonthFile* file;
    bool converted = false;
    int lines = 0;              // lines converted (or planned, when not converted)
    QString reason = QString(); // why it was not converted
};

const QString kRecalculate = QStringLiteral("청구전에 반드시 다시 계산을 해야 합니다.");

QString quotedName(const QString& n) {
    return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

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

    // Reads every month's orders and notes the lines the rules would change. A damaged file is
    // noted and not read.
    void plan() {
        walkMonthlyDatabases(
            ctx_, 30, core::yyyymm(ctx_.query.dateS), core::yyyymm(ctx_.query.dateE), [&](DataFile& f) {
                // The suite's Access files are only read, never written.
                if (f.database.isJetCopy())
                    throw core::ConfigError(
                        QStringLiteral("%1 은(는) 진료 프로그램의 Access(Jet) 파일이라 처방을 바꿀 수 "
                                       "없습니다. 바꾸려면 먼저 marvane-convert 로 진료 프로그램 폴더를 "
                                       "SQLite 사본으로 옮기고, 사본을 쓰는 의원 폴더의 드라이브 표에 "
                                       "사본의 드라이브 자리(옮긴 CLINIC 폴더를 담은 폴더)를 적으십시오 "
                                       "(사용 설명서의 \"13. 진료 프로그램 자료를 옮기기\").")
                            .arg(f.path));
                ctx_.status(QStringLiteral("바꿀 처방을 세는 중: %1").arg(f.path));
                MonthFile m;
                m.department = f.department;
                m.path = f.path;
                planFile(f.database, m, true);
                if (!m.damage.isEmpty() || m.changedLines > 0) files_.push_back(std::move(m));
            });
    }

    bool nothingToDo() const { return files_.empty(); }
    bool anythingToConvert() const {
        for (const MonthFile& m : files_)
            if (m.damage.isEmpty()) return true;
        return false;
    }

    ConversionConfirm confirmation() const {
        ConversionConfirm c;
        int lines = 0, files = 0;
        QStringList damaged;
        for (const MonthFile& m : files_) {
            if (!m.damage.isEmpty()) {
                damaged << QStringLiteral("%1: %2").arg(m.path, m.damage);
                continue;
            }
            lines += m.changedLines;
            ++files;
            c.files << QStringLiteral("%1: 처방 %2줄 (처방전 %3장)").arg(m.path).arg(m.changedLines).arg(m.slips);
        }
        c.summary = QStringLiteral("다음 처방 자료 %1줄(파일 %2개)을 변환 규칙대로 바꿉니다.")
                        .arg(QLocale(QLocale::Korean).toString(lines))
                        .arg(files);
        if (!damaged.isEmpty())
            c.summary += QStringLiteral("\n손상된 파일 %1개는 바꾸지 않습니다:").arg(damaged.size()) + listed(damaged);
        c.question = QStringLiteral("바꾸기 전에 각 파일을 백업합니다. 계속하시겠습니까?");
        c.text = c.summary + u'\n' + QStringLiteral("  ") + c.files.join(QStringLiteral("\n  ")) +
                 QStringLiteral("\n\n") + c.question;
        return c;
    }

    // What the plan found wrong, when there is nothing to convert.
    QString damageReport() const {
        QStringList damaged;
        for (const MonthFile& m : files_)
            if (!m.damage.isEmpty()) damaged << QStringLiteral("%1: %2").arg(m.path, m.damage);
        return QStringLiteral("다음 파일이 손상되어 바꾸지 않았습니다:") + listed(damaged) + u'\n' + kRecalculate;
    }

    // Converts the planned files one by one; what became of each is in outcomes. Throws
    // ConfigError when no backup folder can be made (nothing is written then).
    void write(grid::Grid& g) {
        makeBackupFolder();
        // The writing fills the bar again, over all the files.
        ctx_.restartProgress();
        qint64 total = 0;
        for (const MonthFile& m : files_)
            total += qint64(m.edits.size());
        total_ = std::max<qint64>(total, 1);
        try {
            for (size_t i = 0; i < files_.size(); ++i) {
                MonthFile& m = files_[i];
                FileOutcome o{&m};
                current_ = int(i);
                try {
                    if (!m.damage.isEmpty()) throw core::ConfigError(m.damage);
                    o.lines = convertFile(m, g);
                    o.converted = true;
                } catch (const db::DbError& e) {
                    o.lines = m.changedLines;
                    o.reason = e.message();
                } catch (const core::ConfigError& e) {
                    o.lines = m.changedLines;
                    o.reason = e.message();
                }
                outcomes_.push_back(o);
            }
        } catch (const framework::RunCancelled&) {
            writeManifest();
            throw;
        }
        writeManifest();
        current_ = -1;
    }

    // What the run did, for the closing notice: converted and unconverted files and lines, and
    // the backup folder. `stopped`: the file in hand when the user stopped was left as it was.
    QString report(bool stopped) const {
        int done = 0, notDone = 0, doneFiles = 0;
        QStringList failed;
        for (const FileOutcome& o : outcomes_) {
            if (o.converted) {
                done += o.lines;
                ++doneFiles;
            } else {
                notDone += o.lines;
                failed << QStringLiteral("%1: %2").arg(o.file->path, o.reason);
            }
        }
        int untouched = 0, untouchedLines = 0;
        for (size_t i = outcomes_.size(); i < files_.size(); ++i) {
            ++untouched;
            untouchedLines += files_[i].changedLines;
        }
        const QLocale ko(QLocale::Korean);
        QString text;
        if (stopped) text += QStringLiteral("변환을 중지했습니다.\n");
        text += QStringLiteral("처방 %1줄을 바꿨습니다 (파일 %2개).").arg(ko.toString(done)).arg(doneFiles);
        if (!failed.isEmpty())
            text += QStringLiteral("\n다음 파일의 처방 %1줄은 바꾸지 못했습니다 (파일은 그대로입니다):")
                        .arg(ko.toString(notDone)) +
                    listed(failed);
        if (untouched > 0) {
            text += QStringLiteral("\n나머지 파일 %1개(처방 %2줄)는 바꾸지 않았습니다.")
                        .arg(untouched)
                        .arg(ko.toString(untouchedLines));
            if (stopped && current_ >= 0)
                text += QStringLiteral(" 중지할 때 바꾸던 %1 도 바꾸기 전 그대로입니다.")
                            .arg(files_[size_t(current_)].path);
        }
        if (!backupFolder_.isEmpty())
            text += QStringLiteral("\n바꾸기 전의 파일은 %1 에 백업했습니다 (\"사용수가변환 되돌리기\"로 되돌립니다).")
                        .arg(QDir::toNativeSeparators(backupFolder_));
        if (!manifestProblem_.isEmpty())
            text += QStringLiteral("\n되돌리기 목록에 변환한 뒤의 파일을 적지 못했습니다 (%1): 이 변환은 되돌리지 "
                                   "못할 수 있습니다.")
                        .arg(manifestProblem_);
        return text + u'\n' + kRecalculate;
    }

    bool allConverted() const {
        for (const FileOutcome& o : outcomes_)
            if (!o.converted) return false;
        return outcomes_.size() == files_.size();
    }

private:
    framework::RunContext& ctx_;
    std::vector<ConversionRule> rules_;
    QString sql_;
    QVariantList params_;
    std::vector<MonthFile> files_;
    std::vector<FileOutcome> outcomes_;
    QString backupFolder_;
    BackupManifest manifest_;
    QString manifestProblem_;        // why the manifest lacks what a converted file holds now
    bool manifestUnwritten_ = false; // it knows more than the one on disk

    // Writes the manifest when it knows more than the one on disk.
    void writeManifest() {
        if (!manifestUnwritten_) return;
        if (const QString problem = manifest_.write(backupFolder_); !problem.isEmpty()) manifestProblem_ = problem;
        manifestUnwritten_ = false;
    }
    qint64 total_ = 1, rowsDone_ = 0;
    int current_ = -1;

    // Reads a file's slips and notes what the rules change in them, as of one state of the
    // file (its stamp; "" when another program may have written it meanwhile). `progress`:
    // the reading steps the progress panel.
    void planFile(db::Database& database, MonthFile& m, bool progress) {
        m.edits.clear();
        m.counts.assign(rules_.size(), 0);
        m.changedLines = m.slips = 0;
        const QByteArray before = database.fileStamp();
        m.damage = database.checkIntegrity();
        if (!m.damage.isEmpty()) {
            m.damage = QStringLiteral("파일이 손상되어 있습니다 (%1). 진료 프로그램에서 먼저 복구하십시오.")
                           .arg(m.damage.left(200));
            return;
        }
        auto rs = database.OpenRecordset(sql_, db::dbOpenSnapshot | db::dbBookmarked, params_);
        m.rows = rs->RecordCount();
        m.slots = slotFields(*rs);
        m.columnNames.clear();
        for (const SlotFields& f : m.slots)
            for (int i : {f.code, f.name, f.dos, f.day, f.yb, f.sw})
                m.columnNames.push_back(i >= 0 ? rs->FieldName(i) : QString());
        auto row = [&] {
            RowEdit edit;
            for (size_t k = 0; k < m.slots.size(); ++k) {
                const OrderLine line = lineOf(*rs, m.slots[k]);
                if (line.code.isEmpty() && line.name.isEmpty()) break;
                LineEdit e{int(k), line, 0};
                for (size_t i = 0; i < rules_.size(); ++i) {
                    const ConversionRule& r = rules_[i];
                    // Later rules are tested against the line as the earlier ones left it.
                    if (!r.complete() || !r.matches(e.next)) continue;
                    r.apply(e.next);
                    ++m.counts[i];
                    e.fields |= (r.to.code.isEmpty() ? 0 : FCode) | (r.to.name.isEmpty() ? 0 : FName) |
                                (r.to.dos == 0 ? 0 : FDos) | (r.to.day == 0 ? 0 : FDay) |
                                (r.to.yb.isEmpty() ? 0 : FYb) | (r.toSw == 0 ? 0 : FSw);
                }
                if (e.fields == 0) continue;
                ++m.changedLines;
                edit.lines.push_back(std::move(e));
            }
            if (edit.lines.empty()) return;
            ++m.slips;
            edit.bookmark = rs->Bookmark();
            m.edits.push_back(std::move(edit));
        };
        if (progress) {
            forEachRecord(ctx_, *rs, row);
        } else {
            for (; !rs->Eof(); rs->MoveNext())
                row();
        }
        const QByteArray after = database.fileStamp();
        m.stamp = before == after ? after : QByteArray();
    }

    // A folder of this run's own: never one another run made, never a file written over. Its
    // manifest is written with the first file converted.
    void makeBackupFolder() {
        manifest_.made = QDateTime::currentDateTime();
        manifest_.conditions = framework::runConditions(ctx_.query, 26);
        backupFolder_ = reports::makeBackupFolder(
            ctx_.session, QStringLiteral("사용수가변환-") + manifest_.made.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    }

    // Converts one file whole, in one transaction; returns the lines converted. Throws DbError
    // or ConfigError with the file as it was.
    int convertFile(MonthFile& m, grid::Grid& g) {
        core::Session& s = ctx_.session;
        s.SelectDepartment(s.SetupMatrix(12, m.department));
        const QString fileNo = QStringLiteral("파일 %1/%2").arg(current_ + 1).arg(files_.size());
        ctx_.status(QStringLiteral("사용수가 변환 %1: %2 검사와 백업 중").arg(fileNo, m.path));
        // Exclusive from here until it is closed: nobody else reads or writes the file while it
        // is checked, copied and converted. A file the suite holds, or one that cannot be
        // written, fails here, before anything is written.
        auto database = s.openExclusive(m.path);
        // Written since the plan (or in a state no stamp tells): checked and read again, now
        // that nobody else can write it.
        if (m.stamp.isEmpty() || database->fileStamp() != m.stamp) {
            total_ -= qint64(m.edits.size());
            planFile(*database, m, false);
            if (!m.damage.isEmpty()) throw db::DbError(db::DbError::Corrupt, m.path, m.damage);
            total_ += qint64(m.edits.size());
        }
        const QString native = s.paths().resolve(m.path);
        const QString folder = backupFolder_ + QStringLiteral("/%1").arg(m.department);
        int error = 0;
        if (core::platform::makePrivateFolder(folder, &error))
            core::platform::syncFolder(backupFolder_);
        else if (error != EEXIST)
            throw core::ConfigError(QStringLiteral("백업 폴더 %1 을(를) 만들 수 없습니다 (%2).")
                                        .arg(folder, QString::fromLocal8Bit(strerror(error))));
        const QString name = QFileInfo(native).fileName();
        const QString backup = folder + u'/' + name;
        database->backupTo(backup);
        BackupEntry entry{m.path,
                          s.SetupMatrix(12, m.department),
                          QFileInfo(native).absolutePath(),
                          name,
                          QStringLiteral("%1/%2").arg(m.department).arg(name),
                          db::OpenDatabase(backup, false, true)->fileDigest()};

        database->BeginTrans();
        const QLocale ko(QLocale::Korean);
        qint64 done = 0;
        const qint64 rows = qint64(m.edits.size());
        for (const RowEdit& row : m.edits) {
            QStringList sets;
            QVariantList values;
            for (const LineEdit& e : row.lines) {
                const auto set = [&](LineField field, int index, const QVariant& v) {
                    const QString& name = m.columnNames[size_t(e.slot) * 6 + size_t(index)];
                    if (!(e.fields & field) || name.isEmpty()) return;
                    values << v;
                    sets << quotedName(name) + QStringLiteral(" = ?%1").arg(values.size());
                };
                set(FCode, 0, e.next.code);
                set(FName, 1, e.next.name);
                set(FDos, 2, e.next.dos);
                set(FDay, 3, e.next.day);
                set(FYb, 4, e.next.yb);
                set(FSw, 5, e.next.sw);
            }
            if (!sets.isEmpty()) {
                values << row.bookmark;
                const qint64 changed = database->Execute(QStringLiteral("UPDATE slip SET %1 WHERE rowid = ?%2")
                                                             .arg(sets.join(QStringLiteral(", ")))
                                                             .arg(values.size()),
                                                         values);
                if (changed != 1)
                    throw db::DbError(db::DbError::Other, m.path,
                                      QStringLiteral("처방전 하나를 다시 찾을 수 없습니다. 파일을 바꾸지 않았습니다."));
            }
            ++done;
            ++rowsDone_;
            if ((done & 255) == 0 || done == rows) {
                ctx_.progress(int(std::min<qint64>(rowsDone_ * 100 / total_, 100)));
                ctx_.status(QStringLiteral("사용수가 변환 %1: %2, 처방전 %3 / %4")
                                .arg(fileNo, m.path, ko.toString(done), ko.toString(rows)));
                framework::keepResponsive(ctx_);
            }
        }
        // The file is in the manifest before it is committed, and what the commit left is added
        // after it: a converted file is always one the manifest names.
        entry.lines = m.changedLines;
        manifest_.files.push_back(entry);
        if (const QString problem = manifest_.write(backupFolder_); !problem.isEmpty()) {
            manifest_.files.pop_back();
            throw core::ConfigError(problem);
        }
        manifestUnwritten_ = false;
        // One commit, one sync: the file is converted whole, or (stopped, failed, killed) not at all.
        try {
            database->CommitTrans();
        } catch (...) {
            manifest_.files.pop_back();
            if (manifest_.files.empty())
                QFile::remove(backupFolder_ + u'/' + BackupManifest::fileName());
            else
                manifest_.write(backupFolder_);
            throw;
        }
        // Still held exclusively: the file as the conversion left it, written into the manifest
        // with the next file or at the end of the run.
        try {
            manifest_.files.back().after = database->fileDigest();
            manifestUnwritten_ = true;
        } catch (const db::DbError& e) {
            manifestProblem_ = e.message();
        }
        database->Close();
        for (size_t i = 0; i < rules_.size(); ++i)
            if (m.counts[i] > 0) g.AddValue(rules_[i].row, 13, m.counts[i]);
        return m.changedLines;
    }
};

} // namespace

static const framework::DialogOption& rulesOption() {
    static const framework::DialogOption o{QStringLiteral("--rules"), QStringLiteral("파일.csv"),
                                           QStringLiteral("사용수가변환: 변환 규칙 (표의 12열)")};
    return o;
}

// The confirmation's "예" of a run without a window.
static const framework::DialogOption& yesOption() {
    static const framework::DialogOption o{
        QStringLiteral("--yes"), QString(),
        QStringLiteral("사용수가변환: 자료를 바꿉니다 (없으면 바뀔 내용만 알립니다)"),
        framework::DialogOption::Confirm};
    return o;
}

static void ReadReport26(framework::RunContext& ctx) {
    grid::Grid& g = ctx.doc.grid(0);
    if (ctx.headlessInputs && rulesOption().given(*ctx.headlessInputs)) {
        const QString m = loadRulesCsv(rulesOption().valueIn(*ctx.headlessInputs), g);
        if (!m.isEmpty()) throw core::ConfigError(m + QStringLiteral("\n바꾼 자료는 없습니다."));
    }
    // Every rule is checked before anything is read.
    QString problem;
    std::vector<ConversionRule> rules = readRules(g, &problem);
    if (!problem.isEmpty()) throw core::ConfigError(problem + QStringLiteral("\n바꾼 자료는 없습니다."));
    Conversion conversion(ctx, std::move(rules));
    try {
        conversion.plan();
    } catch (const framework::RunCancelled&) {
        ctx.stopMessage = QStringLiteral("변환을 중지했습니다. 바꾼 자료는 없습니다.");
        throw;
    }
    if (conversion.nothingToDo()) {
        ctx.doneMessage = QStringLiteral("사용수가변환: 변환 규칙에 맞는 처방이 없어 바꾼 자료가 없습니다.");
        ctx.notify(QStringLiteral("변환 규칙에 맞는 처방이 없습니다. 바꾼 자료는 없습니다.\n") + kRecalculate);
        return;
    }
    if (!conversion.anythingToConvert()) throw core::ConfigError(conversion.damageReport());
    ConversionConfirm confirm = conversion.confirmation();
    const bool yes = ctx.headlessInputs ? yesOption().given(*ctx.headlessInputs) : ctx.showDialog(confirm);
    if (!yes) {
        ctx.doneMessage = QStringLiteral("사용수가변환: 바꾼 자료는 없습니다.");
        ctx.notify(ctx.headlessInputs
                       ? confirm.summary + u'\n' + QStringLiteral("  ") + confirm.files.join(QStringLiteral("\n  ")) +
                             QStringLiteral("\n(--yes 가 없어 아무것도 바꾸지 않았습니다.)")
                       : QStringLiteral("변환을 취소했습니다. 바꾼 자료는 없습니다."));
        return;
    }
    ctx.converted = true;
    try {
        conversion.write(g);
    } catch (const framework::RunCancelled&) {
        const QString r = conversion.report(true);
        ctx.stopMessage = r.section(u'\n', 0, 1).replace(u'\n', u' ');
        ctx.notify(r);
        throw;
    }
    const QString r = conversion.report(false);
    // A file left unconverted makes the run a failure (a headless run exits non-zero).
    if (!conversion.allConverted()) throw core::ConfigError(r);
    // "처방 251,934줄을 바꿨습니다 (파일 12개)." on the status line, not the rule grid's rows.
    ctx.doneMessage = QStringLiteral("사용수가변환: ") + r.section(u'\n', 0, 0);
    ctx.notify(r);
}

framework::ReportUnit unit26() {
    using C = framework::QueryControl;
    framework::ReportUnit u;
    u.id = 26;
    u.caption = QStringLiteral("사용수가변환");
    u.group = 2;
    u.run = ReadReport26;
    u.toolbar.controls = {C::DateS, C::DateE, C::Mask, C::Combo0, C::Combo1, C::Combo2, C::Combo3};
    // The conversion rules are typed into 500 empty rows; the window is titled with the caption.
    u.initialRows = 500;
    u.initialTitle = QStringLiteral("사용수가변환");
    u.editableColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    u.editableNumbers = {3, 4, 6, 9, 10, 12};
    u.sortsByHeader = false;
    u.dialog = framework::dialogType<ConversionConfirm>();
    u.dialogOptions = {rulesOption(), yesOption()};
    return u;
}

} // namespace reports
