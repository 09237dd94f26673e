// Fee reports: registered fee items (21) and their dialog state, monthly fee usage (23), drug
// stock (24), selected data (25) and the used-fee conversion (26), the one writer of the
// suite's data.

#include "core/database/jetfile.h"
#include "fixture.h"
#include "framework/reportunit.h"
#include "reports/fees/report21.h"
#include "reports/fees/report26.h"
#include "units/units.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>

using reports::FeeListsDialog;

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct Fees : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        const QString medi =
            u"CREATE TABLE medi (code TEXT, jk5 TEXT, nmk5 TEXT, nme5 TEXT, ycode5 TEXT, price15 REAL, price25 REAL,"
            " price35 REAL, price45 REAL, price55 REAL, unit TEXT, br1 INTEGER, br2 INTEGER, br3 INTEGER, br4 INTEGER,"
            " br5 INTEGER); CREATE INDEX code ON medi (code);"_qs;
        c.data(u"own/medi.mdb"_qs,
               medi + u"INSERT INTO medi VALUES ('A1', '19991203', '약', 'drug', 'Y1', 100, 110, 120,"
                      " 130, 140, '정', 12, 0, 3, 5, 1),"
                      " ('B2', '20000101', '주사', 'inj', 'Y2', 5, 0, 0, 0, 0, 'A', 1, 99, 0, 1, 0);"_qs);
        c.data(u"shared/medi.mdb"_qs, medi + u"INSERT INTO medi VALUES ('S1', '20010101', '공통', 'c', '', 1, 1, 1, 1,"
                                             " 1, '', 0, 0, 0, 0, 0);"_qs);
        c.data(
            u"stock/stock.mdb"_qs,
            u"CREATE TABLE stocklist (mcode TEXT, hcode TEXT, cnt REAL, hal REAL, muse REAL, ause REAL);"
            "INSERT INTO stocklist VALUES ('A1', 'H1', 8, 2, 3, 1), ('B2', 'H9', 1, 0, 2, 3), ('', 'H1', 5, 5, 0, 0);"
            "CREATE TABLE stockhead (code TEXT, nm TEXT, ant TEXT, tel TEXT); CREATE INDEX code ON stockhead (code);"
            "INSERT INTO stockhead VALUES ('H1', '한국약품', '김영업', '02-111-2222');"_qs);
        const QMap<int, QString> codes = {{23, u"own\\medi"_qs},    {353, u"shared\\medi"_qs}, {35, u"stock\\stock"_qs},
                                          {351, u"claims\\ask"_qs}, {30, u"orders\\slip"_qs},  {25, u"sel\\select"_qs},
                                          {34, u"sel\\routine"_qs}};
        c.department(1, u"01.내과"_qs, codes);
        c.department(2, u"02.소아과"_qs, codes);
    }
    std::unique_ptr<ReportRun> report(int id) { return std::make_unique<ReportRun>(c.dir.path(), id); }
};

} // namespace

TEST(FeeLists, ConditionsFromTicks) {
    FeeListsDialog d;
    EXPECT_EQ(d.sql(), u"select * from medi"_qs);
    d.tick(0, 2, true);  // 01.일반적용
    d.tick(0, 13, true); // 12.내복약
    d.tick(4, 2, true);  // 01.마약
    EXPECT_EQ(d.sql(), u"select * from medi where (br1 = 1 or br1 = 12) and (br5 = 1)"_qs);
    EXPECT_FALSE(d.ticked[0][0]);
    d.tick(0, 0, true); // "전체선택" again: that list's condition goes
    EXPECT_EQ(d.sql(), u"select * from medi where (br5 = 1)"_qs);
    d.tick(4, 2, false); // the last ticked line off: no condition
    EXPECT_EQ(d.condition(4), QString());
    EXPECT_EQ(reports::feeClassLists()[0].lines.size(), 62);
    FeeListsDialog o;
    EXPECT_EQ(reports::feeListsFromOption(u"12,01.일반적용;;;07.협약재료대"_qs, o), QString());
    EXPECT_EQ(o.sql(), u"select * from medi where (br1 = 1 or br1 = 12) and (br4 = 5)"_qs);
    EXPECT_FALSE(reports::feeListsFromOption(u";;;;99"_qs, o).isEmpty());
}

TEST_F(Fees, Report21ListsItemsWithTheirClassifications) {
    auto r = report(21);
    r->dialog = [](framework::ConditionDialog& d) {
        dynamic_cast<FeeListsDialog&>(d).tick(3, 6, true); // "07.협약재료대": br4 = 5
        return true;
    };
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(r->grid().MaxRows(), 1); // own fee master, read once for the two departments
    grid::Grid& g = r->grid();
    EXPECT_EQ(g.Text(1, 1), u"A1"_qs);
    EXPECT_EQ(g.Text(1, 2), u"1999-12-03"_qs);
    EXPECT_EQ(g.Value(1, 10), 140);
    EXPECT_EQ(g.Text(1, 12), u"12.내복약"_qs);
    EXPECT_EQ(g.Text(1, 15), u"07.협약재료대"_qs);
    EXPECT_EQ(g.Text(1, 16), u"01.마약"_qs);
    r->dialog = [](framework::ConditionDialog& d) {
        dynamic_cast<FeeListsDialog&>(d).ownFees = false;
        return true;
    };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), QStringList{u"S1"_qs}); // the shared master, listed once
    r->dialog = [](framework::ConditionDialog&) { return true; };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"A1"_qs, u"B2"_qs}));
    EXPECT_TRUE(r->grid().Text(2, 13).isEmpty()); // br2 = 99 is beyond its list
    r->dialog = [](framework::ConditionDialog&) { return false; };
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 2); // cancelled: as it was
}

TEST_F(Fees, Report23MonthFileAndFilters) {
    const QString sql =
        u"CREATE TABLE ask_nae (code TEXT, ymd TEXT, mcode TEXT, ycode TEXT, mem TEXT, tot REAL, day REAL, price REAL,"
        " hang TEXT); CREATE TABLE ask_head (code TEXT, ymd TEXT, nae_bun INTEGER);"
        "INSERT INTO ask_nae VALUES ('P1', '20000105', 'A1', 'Y', '', 100, 3, 300, '01'),"
        " ('P1', '20000105', 'A1', 'Y', '', 100, 2, 200, '02'), ('P2', '20000106', 'A1', 'Y', '', 50, 1, 50, '01'),"
        " ('P2', '20000106', ' ', 'Y', '', 50, 1, 50, '01'), ('P2', '20000106', 'B2', 'Y', '', 50, 1, 50, '00');"
        "INSERT INTO ask_head VALUES ('P1', '20000105', 1), ('P2', '20000106', 0);"_qs;
    c.data(u"claims/ask2601.mdb"_qs, sql);
    auto r = report(23);
    r->query.comboY.index = r->query.comboY.items.indexOf(u"2026년"_qs);
    r->query.comboM.index = 1; // 2026년 01월: the file ending in 2601.mdb
    ASSERT_EQ(r->run(), QString());
    ASSERT_EQ(r->grid().MaxRows(), 1);
    EXPECT_EQ(r->grid().Value(1, 4), 550);
    EXPECT_EQ(r->grid().Value(1, 5), 550);
    r->query.mask = u"P1"_qs;
    r->query.combo[0].index = 2; // "01.보험외래": nae_bun = 1
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().Value(1, 4), 500);
    r->query.mask = u"P2"_qs;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 0); // P2 is of kind 0
    r->query.comboM.index = 0;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->grid().MaxRows(), 0);
}

TEST_F(Fees, Report24Stock) {
    auto r = report(24);
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid();
    ASSERT_EQ(g.MaxRows(), 2); // once for the two departments; blank drug codes left out
    const int a1 = r->column(1).indexOf(u"A1"_qs) + 1, b2 = r->column(1).indexOf(u"B2"_qs) + 1;
    EXPECT_EQ(g.Text(a1, 2), u"drug"_qs);
    EXPECT_EQ(g.Value(a1, 3), 10);
    EXPECT_EQ(g.Value(a1, 4), 4);
    EXPECT_EQ(g.Value(a1, 5), 6);
    EXPECT_EQ(g.Text(a1, 6), u"한국약품"_qs);
    EXPECT_EQ(g.Value(b2, 5), -4); // a negative remainder as it is
    EXPECT_TRUE(g.Text(b2, 6).isEmpty());
    EXPECT_TRUE(g.Text(b2, 8).isEmpty());
}

TEST_F(Fees, Report25SelectionListsAndRoutineSets) {
    QString sel;
    for (const char* t : {"past", "pre", "dis", "medi"})
        sel +=
            QStringLiteral("CREATE TABLE %1 (code TEXT, nm TEXT, gp TEXT);"
                           "INSERT INTO %1 VALUES ('X2', '%1 둘', 'B'), ('X1', '%1 하나', 'A'), ('X3', '숨김', '*');")
                .arg(QLatin1String(t));
    c.data(u"sel/select.mdb"_qs, sel);
    QString slip = u"CREATE TABLE slip (Key TEXT, defday TEXT, tt2 TEXT"_qs;
    for (int k = 1; k <= 30; ++k)
        slip += QStringLiteral(", \"%1code\" TEXT, \"%1nm\" TEXT, \"%1dos\" REAL, \"%1day\" INTEGER, \"%1yb\" TEXT,"
                               " \"%1sw\" INTEGER")
                    .arg(k);
    slip +=
        u"); INSERT INTO slip (Key, defday, tt2, \"1code\", \"1nm\", \"1dos\", \"1day\", \"1yb\", \"1sw\")"
        " VALUES ('감기', '3', '1', 'A1', '약', 1, 3, '1', 0);"
        "CREATE TABLE dis (key TEXT, \"1code\" TEXT, \"1nm\" TEXT, \"2code\" TEXT, \"2nm\" TEXT, \"3code\" TEXT,"
        " \"3nm\" TEXT); CREATE INDEX \"dis:key\" ON dis (key);"
        "INSERT INTO dis VALUES ('감기', 'J00', '감기', 'J01', '부비동염', '', 'x');"
        "CREATE TABLE present (key TEXT, \"1pre\" TEXT, \"2pre\" TEXT); CREATE INDEX \"present:key\" ON present (key);"
        "INSERT INTO present VALUES ('감기', '기침', '');"_qs;
    c.data(u"sel/routine.mdb"_qs, slip);
    auto r = report(25);
    r->query.sel[0].index = 1; // "Present"
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(2), (QStringList{u"pre 하나"_qs, u"pre 둘"_qs}));
    r->query.sel[0].index = 4; // "Routine"
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g = r->grid();
    ASSERT_EQ(g.MaxCols(), 6);
    EXPECT_EQ(r->column(1), (QStringList{u"감기"_qs, u"J00"_qs, u"J01"_qs, QString(), u"A1"_qs}));
    EXPECT_EQ(g.Style(1, 1).fore, 0x0000C0);
    EXPECT_TRUE(g.Style(1, 1).bold);
    EXPECT_EQ(g.Style(2, 1).fore, 0xC00000); // two diagnosis rows
    EXPECT_EQ(g.Text(4, 2), u"기침"_qs);
    EXPECT_EQ(g.Style(4, 2).fore, 0x00C000);
    EXPECT_EQ(g.Value(5, 4), 3);
}

namespace {

struct Slot {
    const char* code;
    const char* name;
    double dos;
};

// An order database: slips of `slots` lines each, named "1code" (prefix) or "code1".
QString slipFile(bool prefix, const std::vector<std::tuple<QString, int, std::vector<Slot>>>& slips) {
    auto col = [prefix](int k, const char* f) {
        const QString n = QString::number(k), name = QLatin1String(f);
        return prefix ? u'"' + n + name + u'"' : name + n;
    };
    QString sql = u"CREATE TABLE slip (ymd TEXT, code TEXT, gb1 INTEGER, gb2 INTEGER, gb3 INTEGER"_qs;
    for (int k = 1; k <= 5; ++k)
        sql += QStringLiteral(", %1 TEXT, %2 TEXT, %3 REAL, %4 INTEGER, %5 TEXT, %6 INTEGER")
                   .arg(col(k, "code"), col(k, "nm"), col(k, "dos"), col(k, "day"), col(k, "yb"), col(k, "sw"));
    sql += u");"_qs;
    int n = 0;
    for (const auto& [ymd, gb1, lines] : slips) {
        QStringList cols{u"ymd"_qs, u"code"_qs, u"gb1"_qs},
            vals{QStringLiteral("'%1'").arg(ymd), QStringLiteral("'P%1'").arg(++n), QString::number(gb1)};
        for (size_t k = 0; k < lines.size(); ++k) {
            cols << col(int(k + 1), "code") << col(int(k + 1), "nm") << col(int(k + 1), "dos") << col(int(k + 1), "day")
                 << col(int(k + 1), "sw");
            vals << QStringLiteral("'%1'").arg(QString::fromUtf8(lines[k].code))
                 << QStringLiteral("'%1'").arg(QString::fromUtf8(lines[k].name)) << QString::number(lines[k].dos)
                 << u"3"_qs << u"0"_qs;
        }
        sql += QStringLiteral("INSERT INTO slip (%1) VALUES (%2);").arg(cols.join(u','), vals.join(u','));
    }
    return sql;
}

// Slot k of every slip, as "code/name/dos". Read as the suite would: a connection that may
// write rolls back what a killed writer left in its journal.
QStringList slotsOf(const QString& file, int k, bool prefix) {
    const QString c = prefix ? QStringLiteral("\"%1code\", \"%1nm\", \"%1dos\"").arg(k)
                             : QStringLiteral("code%1, nm%1, dos%1").arg(k);
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, QStringLiteral("select %1 from slip order by rowid").arg(c).toUtf8().constData(), -1, &st,
                       nullptr);
    QStringList out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QStringLiteral("%1/%2/%3")
                   .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))))
                   .arg(sqlite3_column_double(st, 2));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

void rule(grid::Grid& g, int row, std::initializer_list<std::pair<int, QVariant>> cells) {
    for (const auto& [col, v] : cells)
        if (v.typeId() == QMetaType::QString)
            g.SetText(row, col, v.toString());
        else
            g.SetValue(row, col, v.toDouble());
}

struct Conversion : Fees {
    std::unique_ptr<ReportRun> run26(const std::function<void(grid::Grid&)>& rules, bool confirm = true) {
        auto r = report(26);
        r->query.dateS = QDate(2026, 3, 1);
        r->query.dateE = QDate(2026, 4, 30);
        rules(r->grid());
        r->dialog = [confirm](framework::ConditionDialog&) { return confirm; };
        return r;
    }
    QStringList notices;
    QString run(ReportRun& r) {
        framework::RunContext ctx{r.session, r.query, *r.doc};
        ctx.showDialog = r.dialog;
        ctx.notify = [this](const QString& m) { notices << m; };
        return framework::runReport(ctx);
    }
};

} // namespace

TEST_F(Conversion, RulesMatchChainAndCount) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}, {"B7", "다른약", 2}}},
                                                       {u"20260310"_qs, 0, {{"A1", "약", 1}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(true, {{u"20260401"_qs, 1, {{"X9", "", 1}, {"A1", "약", 2}}}}));
    auto r = run26([](grid::Grid& g) {
        rule(g, 1, {{1, u"A1"_qs}, {3, 2.0}, {9, 3.0}}); // quantity 2 -> 3 of A1
        rule(g, 2, {{1, u"A1"_qs}, {7, u"B2"_qs}});      // then A1 -> B2
        rule(g, 3, {{1, u"B2"_qs}, {7, u"C3"_qs}});      // and B2 -> C3
        rule(g, 4, {{1, u"B7"_qs}});                     // no to-field: skipped
        // row 5 blank: the rules end here
        rule(g, 6, {{1, u"X9"_qs}, {7, u"Y9"_qs}});
    });
    ASSERT_EQ(run(*r), QString());
    const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs), april = c.dir.filePath(u"orders/slip2604.mdb"_qs);
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"C3/약/3"_qs, u"C3/약/1"_qs}));
    EXPECT_EQ(slotsOf(march, 2, false), (QStringList{u"B7/다른약/2"_qs, u"//0"_qs}));
    EXPECT_EQ(slotsOf(april, 1, true), QStringList{u"X9//1"_qs}); // past the blank row
    EXPECT_EQ(slotsOf(april, 2, true), QStringList{u"C3/약/3"_qs});
    grid::Grid& g = r->grid();
    EXPECT_EQ(g.Value(1, 13), 2);
    EXPECT_EQ(g.Value(2, 13), 3);
    EXPECT_EQ(g.Value(3, 13), 3);
    EXPECT_TRUE(g.IsEmpty(4, 13));
    EXPECT_TRUE(g.IsEmpty(6, 13));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().endsWith(u"청구전에 반드시 다시 계산을 해야 합니다."_qs));
    EXPECT_TRUE(notices.last().contains(u"백업"_qs));
}

TEST_F(Conversion, PatientKindAndConfirmation) {
    c.data(u"orders/slip2603.mdb"_qs,
           slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}, {u"20260310"_qs, 0, {{"A1", "약", 2}}}}));
    const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs);
    const QByteArray before = fileHash(march);
    auto no = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); }, false);
    ASSERT_EQ(run(*no), QString());
    EXPECT_EQ(fileHash(march), before); // not confirmed: nothing written
    EXPECT_FALSE(QDir(c.dir.filePath(u"backup"_qs)).exists());
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    r->query.combo[0].index = 1; // "00.일반외래": gb1 = 0
    ASSERT_EQ(run(*r), QString());
    EXPECT_EQ(slotsOf(march, 1, false), (QStringList{u"A1/약/2"_qs, u"B2/약/2"_qs}));
    // The backup is the file as it was before the run.
    QDirIterator it(c.dir.filePath(u"backup"_qs), {u"slip2603.mdb"_qs}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(fileHash(it.next()), before);
}

TEST_F(Conversion, AFileTheSuiteHoldsIsNamedAndLeftAlone) {
    c.data(u"orders/slip2603.mdb"_qs, slipFile(false, {{u"20260305"_qs, 1, {{"A1", "약", 2}}}}));
    c.data(u"orders/slip2604.mdb"_qs, slipFile(false, {{u"20260405"_qs, 1, {{"A1", "약", 2}}}}));
    const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs), april = c.dir.filePath(u"orders/slip2604.mdb"_qs);
    // The suite is writing April: readers may read, nobody else may write.
    sqlite3* suite = nullptr;
    sqlite3_open(QFile::encodeName(april).constData(), &suite);
    sqlite3_exec(suite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QByteArray aprilBefore = fileHash(april);
    const int timeout = db::busyTimeout();
    db::setBusyTimeout(200);
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    db::setBusyTimeout(timeout);
    sqlite3_exec(suite, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(suite);
    ASSERT_EQ(failure, QString());
    EXPECT_EQ(slotsOf(march, 1, false), QStringList{u"B2/약/2"_qs});
    EXPECT_EQ(slotsOf(april, 1, false), QStringList{u"A1/약/2"_qs});
    EXPECT_EQ(fileHash(april), aprilBefore);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(u"SLIP2604"_qs, Qt::CaseInsensitive)) << notices.last();
    EXPECT_EQ(r->grid().Value(1, 13), 1);
}

// A conversion killed at any moment leaves every order line whole, and its backup is the file
// as it was before the run.
TEST_F(Conversion, KilledAtRandomMomentsLeavesEveryLineWhole) {
    std::vector<std::tuple<QString, int, std::vector<Slot>>> slips;
    for (int i = 0; i < 4000; ++i)
        slips.push_back({u"20260305"_qs, 1, {{"A1", "약", 2}, {"K1", "그대로", 1}, {"A1", "약", 2}}});
    const QString sql = slipFile(false, slips);
    QTemporaryDir work;
    const QString rules = work.filePath(u"rules.csv"_qs);
    {
        QFile f(rules);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A1,,2,,,,B2,새약,3,,,\n");
    }
    for (int round = 0; round < 4; ++round) {
        const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs);
        QFile::remove(march);
        QFile::remove(march + u"-journal"_qs);
        QDir(c.dir.filePath(u"backup"_qs)).removeRecursively();
        c.data(u"orders/slip2603.mdb"_qs, sql);
        const QByteArray before = fileHash(march);
        QProcess p;
        p.start(QStringLiteral(STATS_BINARY),
                {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"26"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs,
                 u"2026-03-31"_qs, u"--rules"_qs, rules, u"--yes"_qs, u"--export"_qs, work.filePath(u"out.csv"_qs)});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(quint64(QRandomGenerator::global()->bounded(100, 1500)));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        // A second reader: every line either as it was or converted whole.
        for (int k : {1, 3}) {
            const QStringList lines = slotsOf(march, k, false);
            ASSERT_EQ(lines.size(), 4000);
            for (const QString& l : lines)
                ASSERT_TRUE(l == u"A1/약/2"_qs || l == u"B2/새약/3"_qs) << l << " round " << round;
        }
        EXPECT_EQ(slotsOf(march, 2, false).count(u"K1/그대로/1"_qs), 4000);
        QDirIterator it(c.dir.filePath(u"backup"_qs), {u"slip2603.mdb"_qs}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) {
            EXPECT_EQ(fileHash(it.next()), before) << "round " << round;
        }
    }
}

// The suite's own Access files are never written: the conversion says to convert them first.
TEST_F(Conversion, RefusesTheSuitesAccessFiles) {
    const QString march = c.dir.filePath(u"orders/slip2603.mdb"_qs);
    QDir().mkpath(QFileInfo(march).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(JET_TESTDATA "/nwind.mdb"), march));
    QFile::setPermissions(march, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = fileHash(march);
    QTemporaryDir cache;
    db::setJetCacheFolder(cache.path());
    auto r = run26([](grid::Grid& g) { rule(g, 1, {{1, u"A1"_qs}, {7, u"B2"_qs}}); });
    const QString failure = run(*r);
    db::setJetCacheFolder(QString());
    EXPECT_TRUE(failure.contains(u"marvane-convert"_qs)) << failure;
    EXPECT_EQ(fileHash(march), before);
    EXPECT_FALSE(QDir(c.dir.filePath(u"backup"_qs)).exists());
}

// A headless run of report 25 takes the view as the entry of its view list.
TEST_F(Fees, Report25ViewsHeadless) {
    c.data(u"sel/select.mdb"_qs, u"CREATE TABLE medi (code TEXT, nm TEXT, gp TEXT);"
                                 "INSERT INTO medi VALUES ('M1', '약 하나', 'A');"_qs);
    QTemporaryDir out;
    const QString csv = out.filePath(u"medi.csv"_qs);
    const ProcessResult r =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"25"_qs, u"--view"_qs, u"3"_qs, u"--export"_qs, csv});
    ASSERT_EQ(r.code, 0) << r.err;
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"M1,약 하나"_qs));
    const ProcessResult bad =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"25"_qs, u"--view"_qs, u"5"_qs, u"--export"_qs, csv});
    EXPECT_NE(bad.code, 0);
    EXPECT_TRUE(bad.err.contains(u"--view"_qs)) << bad.err;
}
