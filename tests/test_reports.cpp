// Reports 11, 22, 32 and 41 on small clinics made for each case, and on the demo clinic
// against checked-in expected exports.

#include "core/database/jetfile.h"
#include "fixture.h"
#include "framework/accesslog.h"
#include "framework/catalogue.h"
#include "framework/gridactions.h"
#include "framework/reportunit.h"
#include "units/registry.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

const char* kList = "CREATE TABLE list (key INTEGER, code TEXT, nm TEXT, ymd TEXT, sw1 INTEGER, gb1 INTEGER, "
                    "tn1 INTEGER, gb2 INTEGER, gb3 INTEGER, gb5 INTEGER, ascode TEXT, sw4 INTEGER, tn4 INTEGER, "
                    "totprice INTEGER, bprice INTEGER, cprice INTEGER, mprice INTEGER, hprice INTEGER, "
                    "iprice INTEGER, sprice INTEGER, dc INTEGER);";

QString visit(const char* code, const char* nm, const char* ymd, int gb1, qint64 tot, int sw1 = 9) {
    return QStringLiteral("INSERT INTO list VALUES (1, '%1', '%2', '%3', %4, %5, 4, 1, 0, 1, 'A01', 1, 0, %6, %7, %8, "
                          "%9, 0, %9, 0, 0);")
        .arg(QString::fromUtf8(code), QString::fromUtf8(nm), QString::fromUtf8(ymd))
        .arg(sw1)
        .arg(gb1)
        .arg(tot)
        .arg(tot / 10)
        .arg(tot - tot / 10)
        .arg(tot / 10);
}

// Three departments: 1 and 2 share their visits, 3 has its own.
struct VisitClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        c.department(1, u"01.내과"_qs,
                     {{28, u"shared\\list"_qs}, {23, u"master\\medi"_qs}, {26, u"master\\person"_qs}});
        c.department(2, u"02.소아과"_qs,
                     {{28, u"SHARED\\LIST"_qs}, {23, u"master\\medi"_qs}, {26, u"master\\person"_qs}});
        c.department(3, u"03.외과"_qs, {{28, u"own\\list"_qs}, {23, u"master\\medi"_qs}, {26, u"master\\person"_qs}});
        c.data(u"master/person.mdb"_qs,
               u"CREATE TABLE person (code TEXT, nm TEXT, tel TEXT); CREATE INDEX code ON person (code);"
               "INSERT INTO person VALUES ('Z9', '최외과', '02-999-0000');"_qs);
        c.data(u"master/medi.mdb"_qs,
               u"CREATE TABLE medi (code TEXT, nme5 TEXT, jk1 TEXT, jk2 TEXT, jk3 TEXT, jk4 TEXT, jk5 TEXT,"
               " price11 REAL, price12 REAL, price13 REAL, price14 REAL, price15 REAL,"
               " price21 REAL, price22 REAL, price23 REAL, price24 REAL, price25 REAL);"
               "INSERT INTO medi VALUES ('zx41', 'x', '19990101', '99991231', '99991231', '99991231', '99991231',"
               " 15000, 0, 0, 0, 0, 15000, 0, 0, 0, 0);"_qs);
        c.data(u"shared/list2001.mdb"_qs, QString::fromUtf8(kList) + visit("A1", "김철수", "20011205", 1, 15000) +
                                              visit("A1", "김철수", "20011231", 0, 15001) +
                                              visit("B2", "이영희", "20011231", 1, 3000000000) +
                                              visit("C3", "박취소", "20011215", 1, 5000, 1));
        c.data(u"shared/list2002.mdb"_qs, QString::fromUtf8(kList) + visit("A1", "김철수", "20020110", 1, 20000) +
                                              visit("A1", "김철수", "20020102", 1, 10000));
        c.data(u"own/list2002.mdb"_qs, QString::fromUtf8(kList) + visit("Z9", "최외과", "20020105", 1, 7000));
    }
    std::unique_ptr<ReportRun> report(int id) {
        auto r = std::make_unique<ReportRun>(c.dir.path(), id);
        r->query.dateS = QDate(2001, 12, 1);
        r->query.dateE = QDate(2002, 1, 31);
        return r;
    }
    // Runs report 41 of January 2002 headless, as the unprivileged user "nobody" when the tests
    // run as root (so that file permissions count), into a throw-away CSV.
    ProcessResult runAsUser() {
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
        QFile::setPermissions(c.dir.path(), open);
        // A folder of this run's own that the user the run becomes may write into.
        QTemporaryDir out;
        QFile::setPermissions(out.path(), QFileDevice::Permissions(0x7777));
        const QString csv = out.filePath(u"permission-test.csv"_qs);
        QString program = QStringLiteral(STATS_BINARY);
        QStringList args{u"--app-dir"_qs,  c.dir.path(), u"--run"_qs,      u"41"_qs,       u"--from"_qs,
                         u"2002-01-01"_qs, u"--to"_qs,   u"2002-01-31"_qs, u"--export"_qs, csv};
        if (getuid() == 0) {
            args = QStringList{u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs, program} + args;
            program = u"/usr/bin/setpriv"_qs;
        }
        return runProgram(program, args);
    }
    static bool canDropRoot() { return getuid() != 0 || QFile::exists(u"/usr/bin/setpriv"_qs); }
};

} // namespace

TEST_F(VisitClinic, Report11YearBoundaryAndSharedData) {
    auto r = report(11);
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"A1"_qs, u"B2"_qs, u"A1"_qs, u"Z9"_qs}));
    EXPECT_EQ(r->column(3), (QStringList{u"01.내과"_qs, u"01.내과"_qs, u"01.내과"_qs, u"03.외과"_qs}));
    EXPECT_EQ(r->column(4), (QStringList{u"2"_qs, u"1"_qs, u"2"_qs, u"1"_qs}));
    EXPECT_EQ(r->grid().RawText(1, 5), u"20011205"_qs);
    EXPECT_EQ(r->grid().Text(1, 6), u"2001-12-31"_qs);
    EXPECT_EQ(r->doc->printSettings().RowTo, 4);

    r->query.combo[0].index = 1; // "00.일반외래": gb1 = 0
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), QStringList{u"A1"_qs});
    EXPECT_EQ(r->column(5), QStringList{u"2001-12-31"_qs});

    r->query.combo[0].index = 0;
    r->query.combo[3].index = 2; // one department, even though it shares its data
    r->query.mask = u"  a1 "_qs; // trimmed; compared without regard to case
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), (QStringList{u"A1"_qs, u"A1"_qs}));
    EXPECT_EQ(r->column(3), (QStringList{u"02.소아과"_qs, u"02.소아과"_qs}));
}

TEST_F(VisitClinic, SetUpFaultsAreErrorsNotMissingData) {
    // A folder where a database should be.
    QFile::remove(c.dir.filePath(u"own/list2002.mdb"_qs));
    QDir().mkpath(c.dir.filePath(u"own/list2002.mdb"_qs));
    auto r = report(41);
    const QString m = r->run();
    EXPECT_TRUE(m.contains(u"폴더"_qs)) << m;
    EXPECT_TRUE(m.contains(u"list2002.mdb"_qs)) << m;
    QDir(c.dir.filePath(u"own/list2002.mdb"_qs)).removeRecursively();

    // A drive the drive table does not map (the table is missing).
    QFile::remove(c.dir.filePath(u"setup3.mdb"_qs));
    c.department(3, u"03.외과"_qs, {{28, u"D:\\own\\list"_qs}, {23, u"master\\medi"_qs}});
    auto d = report(41);
    const QString drive = d->run();
    EXPECT_TRUE(drive.contains(u"D:"_qs)) << drive;
    EXPECT_TRUE(drive.contains(u"드라이브"_qs)) << drive;
}

TEST_F(VisitClinic, AmountsNoClinicHoldsAreDataErrorsNotWrappedSums) {
    for (const char* value : {"5e18", "1e300", "-9e15"}) {
        c.data(u"own/list2002.mdb"_qs,
               QStringLiteral("UPDATE list SET totprice = %1 WHERE code = 'Z9'").arg(QLatin1String(value)));
        auto r = report(41);
        const QString m = r->run();
        EXPECT_TRUE(m.contains(u"Z9"_qs)) << value << ": " << m;
        EXPECT_TRUE(m.contains(u"list2002.mdb"_qs, Qt::CaseInsensitive)) << value << ": " << m;
    }
}

TEST_F(VisitClinic, AMissingFieldNamesItsDatabase) {
    c.data(u"own/list2003.mdb"_qs, u"CREATE TABLE list (code TEXT, ymd TEXT)"_qs);
    c.data(u"shared/list2003.mdb"_qs, QString::fromUtf8(kList));
    auto r = report(41);
    r->query.dateS = QDate(2003, 1, 1);
    r->query.dateE = QDate(2003, 12, 31);
    const QString m = r->run();
    EXPECT_TRUE(m.contains(u"list2003.mdb"_qs)) << m;
}

// A department whose fee master lies on a drive the drive table lacks: a report that needs no
// prices reads every department and says on the status line whose prices it could not read; a
// report that needs them fails, naming the department.
TEST_F(VisitClinic, AFeeMasterOnAnUnmappedDriveFailsOnlyTheReportsThatNeedPrices) {
    QFile::remove(c.dir.filePath(u"setup3.mdb"_qs));
    c.department(3, u"03.외과"_qs, {{28, u"own\\list"_qs}, {23, u"Q:\\master\\medi"_qs}, {26, u"master\\person"_qs}});
    auto receivables = report(43);
    ASSERT_EQ(receivables->run(), QString());
    EXPECT_TRUE(receivables->column(1).contains(u"Z9"_qs)); // the department's visits are read
    ASSERT_EQ(receivables->outcome.notes.size(), 1) << receivables->outcome.notes.join(u'\n');
    EXPECT_TRUE(receivables->outcome.notes[0].contains(u"03.외과"_qs)) << receivables->outcome.notes[0];
    EXPECT_TRUE(receivables->outcome.statusLine(*receivables->doc).contains(u"03.외과 의 수가 단가"_qs));
    // The next run starts with no note of its own.
    receivables->query.combo[3].index = 1; // 01.내과 alone
    ASSERT_EQ(receivables->run(), QString());
    EXPECT_TRUE(receivables->outcome.notes.isEmpty());

    auto income = report(41);
    const QString m = income->run();
    EXPECT_TRUE(m.contains(u"03.외과"_qs) && m.contains(u"Q:"_qs)) << m;
}

TEST_F(VisitClinic, AnUnreadableDataFolderIsNamed) {
    if (!canDropRoot()) GTEST_SKIP() << "setpriv is needed to drop root";
    QFile::setPermissions(c.dir.filePath(u"own"_qs), QFileDevice::WriteOwner);
    const ProcessResult r = runAsUser();
    QFile::setPermissions(c.dir.filePath(u"own"_qs),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(u"own"_qs)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"읽을 수 없습니다"_qs)) << r.err.toStdString();
}

TEST_F(VisitClinic, AnUnreadableSettingsFileIsReportedAndLeftAlone) {
    if (!canDropRoot()) GTEST_SKIP() << "setpriv is needed to drop root";
    QDir(c.dir.path()).mkpath(u"ini"_qs);
    const QString pset = c.dir.filePath(u"ini/Pset.mdb"_qs);
    sqliteExec(pset, "CREATE TABLE Pset (Rptid INTEGER, Subid INTEGER, Setid INTEGER, Value TEXT)");
    QFile::setPermissions(c.dir.filePath(u"ini"_qs), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                         QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(pset, QFileDevice::WriteOwner);
    const ProcessResult r = runAsUser();
    EXPECT_EQ(r.code, 0) << r.err.toStdString(); // the report runs under the default settings
    EXPECT_TRUE(r.err.contains(u"기본 설정"_qs)) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(pset)); // not moved aside as damaged
    EXPECT_TRUE(QDir(c.dir.filePath(u"ini"_qs)).entryList({u"*.damaged-*"_qs}).isEmpty());
}

// A year of visits that is not there is left out of the result, but never without a word: the
// status line counts the files, the list names them, the access log marks the run partial.
TEST_F(VisitClinic, FilesExpectedAndNotFoundAreNamedWithTheResult) {
    c.data(u"shared/list1999.mdb"_qs, QString::fromUtf8(kList) + visit("A1", "김철수", "19990105", 1, 1000));
    auto r = report(41);
    r->query.dateS = QDate(1999, 1, 1);
    r->query.dateE = QDate(2002, 1, 31);
    ASSERT_EQ(r->run(), QString());
    // From the clinic's first year on disk (1999) to the range's end every year is expected, in
    // every department: the shared visits lack 2000, the third department's begin in 2002.
    QStringList names;
    for (const QString& f : r->outcome.missingFiles)
        names << f.toLower();
    EXPECT_EQ(names, (QStringList{u"shared\\list2000.mdb"_qs, u"own\\list1999.mdb"_qs, u"own\\list2000.mdb"_qs,
                                  u"own\\list2001.mdb"_qs}));
    EXPECT_TRUE(r->outcome.statusLine(*r->doc).contains(u"파일 4개 없음"_qs));
    EXPECT_EQ(r->doc->missingFiles(), r->outcome.missingFiles);
    EXPECT_TRUE(framework::missingFilesList(r->outcome.missingFiles).contains(r->outcome.missingFiles[0]));
    QFile log(framework::accessLogFile(c.dir.path(), QDate::currentDate().year()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    EXPECT_TRUE(QString::fromUtf8(lines.last()).contains(u"조회(일부: 파일 4개 없음)"_qs))
        << lines.last().toStdString();

    // A headless run names them on standard error, and a batch's summary marks its line.
    QTemporaryDir out;
    const ProcessResult headless =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, c.dir.path(), u"--run"_qs, u"41"_qs, u"--from"_qs, u"1999-01-01"_qs, u"--to"_qs,
                    u"2002-01-31"_qs, u"--export"_qs, out.filePath(u"41.csv"_qs)});
    EXPECT_EQ(headless.code, 0) << headless.err.toStdString();
    EXPECT_TRUE(headless.err.contains(u"list2000.mdb"_qs, Qt::CaseInsensitive)) << headless.err.toStdString();
    const QString batch = out.filePath(u"month.batch"_qs);
    QFile b(batch);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("--run 41 --from 1999-01-01 --to 2002-01-31 --export 41.csv\n");
    b.close();
    const ProcessResult summary = runProgram(
        QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, c.dir.path(), u"--batch"_qs, batch, u"--out"_qs, out.path()});
    EXPECT_TRUE(summary.out.contains(u"[일부]"_qs) && summary.out.contains(u"list2000.mdb"_qs, Qt::CaseInsensitive))
        << summary.out.toStdString() << summary.err.toStdString();

    // A range whose every year is there: nothing is said.
    r->query.dateS = QDate(2002, 1, 1);
    ASSERT_EQ(r->run(), QString());
    EXPECT_TRUE(r->outcome.missingFiles.isEmpty());
    EXPECT_FALSE(r->outcome.statusLine(*r->doc).contains(u"없음"_qs));
}

// Files a report cannot be made without stop the run, named: the visits of the range's last year
// and the patients.
TEST_F(VisitClinic, AMissingFileTheReportCannotDoWithoutStopsTheRun) {
    const struct {
        const char* what;
        const char* removed;
        int report;
        const char* named;
    } cases[] = {
        {"the visits of the range's year", "own/list2002.mdb", 41, "list2002"},
        {"the visits of the range's year, a folder that is not there", "own", 11, "list2002"},
        {"the patients", "master/person.mdb", 33, "person"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString removed = c.dir.filePath(QString::fromUtf8(k.removed));
        const QString aside = removed + u".aside"_qs;
        ASSERT_TRUE(QFile::rename(removed, aside));
        auto r = report(k.report);
        const QString m = r->run();
        EXPECT_TRUE(m.contains(QString::fromUtf8(k.named), Qt::CaseInsensitive) && m.contains(u"없습니다"_qs))
            << m.toStdString();
        ASSERT_TRUE(QFile::rename(aside, removed));
        // Back in place, the file is read (this clinic's patients lack the columns report 33 reads).
        EXPECT_FALSE(report(k.report)->run().contains(u"파일이 없습니다"_qs));
    }
}

TEST_F(VisitClinic, Report43OneRowPerPatientAndDepartmentOverTheYears) {
    c.data(u"own/list2002.mdb"_qs, u"UPDATE list SET iprice = 500 WHERE code = 'Z9'"_qs);
    auto r = report(43);
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->doc->title(), u"미수금 현황"_qs);
    EXPECT_EQ(r->column(1), (QStringList{u"A1"_qs, u"B2"_qs, u"C3"_qs, u"Z9"_qs}));
    grid::Grid& g = r->grid();
    // A1: four visits over two years in one row, fully paid, the later date.
    EXPECT_EQ(g.Value(1, 4), 6000);
    EXPECT_EQ(g.Value(1, 6), 0);
    EXPECT_EQ(g.RawText(1, 9), u"2002-01-10"_qs);
    EXPECT_EQ(g.RawText(1, 3), u"01.내과"_qs); // the shared data under the first department
    // Z9 of department 3 still owes 200.
    EXPECT_EQ(g.RawText(4, 3), u"03.외과"_qs);
    EXPECT_EQ(g.Value(4, 6), 200);
    EXPECT_EQ(g.RawText(4, 2), u"최외과"_qs);
    EXPECT_EQ(g.RawText(4, 10), u"02-999-0000"_qs);
    EXPECT_TRUE(g.RawText(1, 2).isEmpty()); // not in the patient file: no name
    r->query.mask = u"Z9"_qs;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(1), QStringList{u"Z9"_qs});
}

TEST_F(VisitClinic, Report41SubtotalsThresholdAndLargeSums) {
    auto r = report(41);
    r->query.sel[0].index = 1; // daily subtotals
    ASSERT_EQ(r->run(), QString());
    grid::Grid& g1 = r->grid(1);
    QStringList labels = r->column(2, 1);
    // December rows (the report counts every record state), the 31 December subtotal at the end
    // of the 2001 file, then January.
    const QStringList expected = {u"A1"_qs,        u"내과 소계"_qs, u"C3"_qs,        u"내과 소계"_qs,
                                  u"A1"_qs,        u"B2"_qs,        u"내과 소계"_qs, u"A1"_qs,
                                  u"내과 소계"_qs, u"A1"_qs,        u"내과 소계"_qs, u"내과 합계"_qs,
                                  u"Z9"_qs,        u"외과 소계"_qs, u"외과 합계"_qs, u"총계"_qs};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(g1.Text(7, 1), u"2001-12-31"_qs);
    EXPECT_DOUBLE_EQ(g1.Value(7, 7), 15001.0 + 3000000000.0);
    EXPECT_DOUBLE_EQ(g1.Value(9, 7), 10000); // 2 January only
    EXPECT_EQ(g1.Text(1, 6), u"정액"_qs);    // 15000 is not above the threshold
    EXPECT_EQ(g1.Text(5, 6), u"정율"_qs);    // 15001 is
    EXPECT_DOUBLE_EQ(g1.Value(16, 7), 15000.0 + 5000 + 15001 + 3000000000.0 + 10000 + 20000 + 7000);
    EXPECT_EQ(g1.Text(16, 7), u"3,000,072,001"_qs);
    EXPECT_EQ(g1.Style(16, 1).back, grid::fromBgr(0xFFF0F0));
    EXPECT_EQ(r->doc->shownGrid(), 0);

    r->query.sel[0].index = 0;
    r->query.sel[1].index = 1;
    r->query.combo[0].index = 1;
    ASSERT_EQ(r->run(), QString());
    EXPECT_EQ(r->column(2, 1), (QStringList{u"A1"_qs, u"내과 합계"_qs, u"외과 합계"_qs, u"총계"_qs}));
    EXPECT_EQ(r->doc->shownGrid(), 1);
    EXPECT_EQ(r->grid(0).Text(1, 6), u"00.일반외래"_qs);
}

namespace {

struct VaccineClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        c.department(1, u"01.소아과"_qs, {{44, u"v\\vac"_qs}, {26, u"v\\person"_qs}});
        c.department(2, u"02.내과"_qs, {{44, u"V\\VAC"_qs}, {26, u"v\\person"_qs}});
        QString sql = u"CREATE TABLE vac_list (code TEXT, vcode TEXT, vnm TEXT"_qs;
        for (int j = 1; j <= 15; ++j)
            sql += QStringLiteral(", ymd%1 TEXT, chk%1 INTEGER").arg(j);
        sql += u");"_qs;
        auto row = [](const char* code, const char* vcode, const char* vnm,
                      std::vector<std::pair<int, std::pair<const char*, int>>> slots) {
            QString cols = u"code, vcode, vnm"_qs,
                    vals = QStringLiteral("'%1', '%2', '%3'")
                               .arg(QString::fromUtf8(code), QString::fromUtf8(vcode), QString::fromUtf8(vnm));
            for (auto& [j, s] : slots) {
                cols += QStringLiteral(", ymd%1, chk%1").arg(j);
                vals += QStringLiteral(", '%1', %2").arg(QString::fromUtf8(s.first)).arg(s.second);
            }
            return QStringLiteral("INSERT INTO vac_list (%1) VALUES (%2);").arg(cols, vals);
        };
        sql += row("P1", "V1", "DTaP", {{1, {"20260105", 1}}, {2, {"20260301", 1}}});
        sql += row("P2", "V1", "DTaP", {{1, {"20250105", 1}}, {2, {"20260201", 1}}}); // slot 2 only
        sql += row("P3", "V2", "MMR", {{4, {"20260110", 1}}, {7, {"20260210", 1}}, {9, {"20260310", 1}}});
        sql += row("P4", "V2", "MMR", {{1, {"20260115", 0}}}); // only scheduled
        c.data(u"v/vac.mdb"_qs, sql);
        c.data(u"v/person.mdb"_qs,
               u"CREATE TABLE person (code TEXT, nm TEXT, gb5 INTEGER); CREATE INDEX code ON person (code);"
               "INSERT INTO person VALUES ('P1', '가나', 0), ('P3', '다라', 0);"_qs);
    }
};

} // namespace

TEST_F(VaccineClinic, Report32CountingSlotsAndTotals) {
    ReportRun r(c.dir.path(), 32);
    r.query.dateS = QDate(2026, 1, 1);
    r.query.dateE = QDate(2026, 12, 31);
    ASSERT_EQ(r.run(), QString());
    grid::Grid& g = r.grid(0);
    ASSERT_EQ(g.MaxRows(), 4); // three rows (read once: the departments share the file) and the total
    EXPECT_EQ(r.column(1), (QStringList{u"P1"_qs, u"P2"_qs, u"P3"_qs, QString()}));
    EXPECT_EQ(g.Text(1, 2), u"가나"_qs);
    EXPECT_EQ(g.Text(2, 2), QString()); // not in the patient table
    EXPECT_EQ(g.Text(2, 5), QString());
    EXPECT_EQ(g.RawText(2, 6), u"20260201"_qs);
    EXPECT_EQ(g.RawText(3, 8), u"20260110, 20260210, 20260310, "_qs);
    EXPECT_EQ(g.Text(4, 4), u"합계"_qs);
    EXPECT_DOUBLE_EQ(g.Value(4, 5), 1);
    EXPECT_DOUBLE_EQ(g.Value(4, 6), 2);
    EXPECT_DOUBLE_EQ(g.Value(4, 8), 3);
    EXPECT_DOUBLE_EQ(g.Value(4, 9), 6);
    grid::Grid& v = r.grid(1);
    ASSERT_EQ(v.MaxRows(), 3);
    EXPECT_EQ(v.Text(1, 1), u"V1"_qs);
    EXPECT_DOUBLE_EQ(v.Value(1, 3), 1);
    EXPECT_DOUBLE_EQ(v.Value(1, 4), 2);
    EXPECT_DOUBLE_EQ(v.Value(2, 6), 3);
    EXPECT_DOUBLE_EQ(v.Value(1, 7), 3);
    EXPECT_EQ(v.Text(3, 2), u"합계"_qs);
    EXPECT_DOUBLE_EQ(v.Value(3, 7), 6);

    r.query.dateS = QDate(2026, 12, 1); // nothing counts: both grids empty, no total row
    ASSERT_EQ(r.run(), QString());
    EXPECT_EQ(r.grid(0).MaxRows(), 0);
    EXPECT_EQ(r.grid(1).MaxRows(), 0);
}

// A clinic's vaccine database as a network drop leaves it: an Access file whose vac_list has a
// damaged used-pages pointer (mdbtools crashed on it, and the program with it). The report fails
// with a message naming the file and the table; the program goes on, and the next run with a
// sound file counts as usual.
TEST_F(VaccineClinic, Report32OnADamagedAccessFileFailsNamingTheFileAndTable) {
    QFile src(QStringLiteral(JET_TESTDATA "/DateTestDatabase.mdb"));
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QByteArray jet = src.readAll();
    // The catalogue's name of its table DateTest (UTF-16) becomes vac_list.
    QByteArray name;
    for (char ch : QByteArray("vac_list"))
        name.append(ch).append('\0');
    jet.replace(0x11a91, name.size(), name);
    qToLittleEndian<quint32>(0x12ff, jet.data() + 18 * 4096 + 0x37); // its used-pages pointer
    const QString vac = c.dir.filePath(u"v/vac.mdb"_qs);
    QFile::remove(vac);
    QFile f(vac);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jet);
    f.close();
    QTemporaryDir cache;
    db::setJetCacheFolder(cache.path());
    ReportRun r(c.dir.path(), 32);
    r.query.dateS = QDate(2026, 1, 1);
    r.query.dateE = QDate(2026, 12, 31);
    const QString failure = r.run();
    db::setJetCacheFolder(QString());
    EXPECT_TRUE(failure.contains(u"vac.mdb"_qs, Qt::CaseInsensitive) && failure.contains(u"vac_list"_qs) &&
                failure.contains(u"손상"_qs))
        << failure;
}

namespace {

struct ClaimDetailClinic : ::testing::Test {
    FixtureClinic c;
    void SetUp() override {
        units::registerAll();
        const QMap<int, QString> codes = {
            {351, u"ask\\ask"_qs}, {23, u"m\\medi"_qs}, {26, u"m\\person"_qs}, {353, u"m\\medi2"_qs}};
        c.department(1, u"01.내과"_qs, codes);
        c.department(2, u"02.외과"_qs, codes);
        c.data(u"m/medi.mdb"_qs,
               u"CREATE TABLE medi (code TEXT COLLATE NOCASE, nme5 TEXT); CREATE INDEX code ON medi (code);"
               "INSERT INTO medi VALUES ('AB12', '연고'), ('XY9', '주사');"_qs);
        c.data(u"m/person.mdb"_qs,
               u"CREATE TABLE person (code TEXT, nm TEXT, gb5 INTEGER); CREATE INDEX code ON person (code);"
               "INSERT INTO person VALUES ('P1', '가나', 0);"_qs);
        auto month = [this](const char* yymm, const QString& rows) {
            c.data(
                QStringLiteral("ask/ask%1.mdb").arg(QString::fromUtf8(yymm)),
                u"CREATE TABLE ask_nae (code TEXT, ymd TEXT, mcode TEXT, dos REAL, day INTEGER, tt1 TEXT, tn2 INTEGER);"
                "CREATE TABLE ask_head (code TEXT, ymd TEXT, nae_bun INTEGER);"_qs +
                    rows);
        };
        month(
            "9911",
            u"INSERT INTO ask_nae VALUES ('P1', '19991119', 'AB12', 1, 1, '1', 0), ('P1', '19991120', 'AB12+', 2, 3, '2', 1);"_qs);
        month(
            "9912",
            u"INSERT INTO ask_nae VALUES ('P1', '19991201', '+', 1, 1, '1', 0), ('P2', '19991202', 'ab12', 1, 2, '02', 0);"_qs);
        month("0001", u"INSERT INTO ask_nae VALUES ('P1', '20000105', 'XY9', 1, 1, '1', 0);"_qs);
        month(
            "0002",
            u"INSERT INTO ask_nae VALUES ('P1', '20000210', 'AB12', 1, 4, '', 0), ('P1', '20000211', 'AB12', 1, 9, '1', 0);"_qs);
    }
};

} // namespace

TEST_F(ClaimDetailClinic, Report22MonthWalkMarksAndSummaries) {
    ReportRun r(c.dir.path(), 22);
    r.query.dateS = QDate(1999, 11, 20);
    r.query.dateE = QDate(2000, 2, 10);
    framework::DialogInputs in{{u"fee-items"_qs, u"ab12"_qs}};
    ASSERT_EQ(r.run(&in), QString());
    // Marked lines need their mark filter: "All" (8) lets the AB12+ line in.
    EXPECT_EQ(r.grid(0).MaxRows(), 2);
    r.toolbar.selectOption(1, 8, r.doc);
    ASSERT_EQ(r.run(&in), QString());
    grid::Grid& d = r.grid(0);
    ASSERT_EQ(d.MaxRows(), 3); // 19991119 and 20000211 are outside; the bare "+" is ignored
    // After the summaries the detail is in chart-number, fee-code order.
    EXPECT_EQ(r.column(2), (QStringList{u"P1"_qs, u"P1"_qs, u"P2"_qs}));
    EXPECT_EQ(r.column(5), (QStringList{u"AB12"_qs, u"AB12"_qs, u"AB12"_qs}));
    EXPECT_EQ(r.column(6), (QStringList{u"연고"_qs, u"연고"_qs, u"연고"_qs}));
    EXPECT_EQ(r.column(3), (QStringList{u"가나"_qs, u"가나"_qs, QString()}));
    EXPECT_EQ(r.column(4), (QStringList{u"01.내과"_qs, u"01.내과"_qs, u"01.내과"_qs})); // shared months read once
    grid::Grid& fee = r.grid(1);
    ASSERT_EQ(fee.MaxRows(), 1);
    EXPECT_DOUBLE_EQ(fee.Value(1, 3), 6 + 2); // class "2" and "02"
    EXPECT_DOUBLE_EQ(fee.Value(1, 4), 4);     // the empty class counts apart
    grid::Grid& per = r.grid(2);
    ASSERT_EQ(per.MaxRows(), 2);
    EXPECT_DOUBLE_EQ(per.Value(1, 5), 10);
    EXPECT_EQ(per.Text(2, 1), u"P2"_qs);

    framework::DialogInputs bad{{u"fee-items"_qs, u"NOPE"_qs}};
    EXPECT_TRUE(r.run(&bad).contains(u"NOPE"_qs));
    ASSERT_EQ(r.run(&in), QString());
    const int rows = r.grid(0).MaxRows();
    r.query.dateS = QDate(2000, 3, 1); // start after the end: refused, the grids keep what they show
    EXPECT_TRUE(r.run(&in).contains(u"검색종료일"_qs));
    EXPECT_EQ(r.grid(0).MaxRows(), rows);
}

TEST_F(ClaimDetailClinic, MonthWalksReadEachFileOnceAndRefuseRepeatingNames) {
    ReportRun r(c.dir.path(), 22);
    framework::DialogInputs in{{u"fee-items"_qs, u"ab12"_qs}};
    r.query.dateS = QDate(1999, 11, 1);
    r.query.dateE = QDate(2000, 2, 29);
    ASSERT_EQ(r.run(&in), QString());
    const int rows = r.grid(0).MaxRows();
    ASSERT_GT(rows, 0);
    // A hundred years exactly: every name once, the same rows.
    r.query.dateE = QDate(2099, 10, 31);
    ASSERT_EQ(r.run(&in), QString());
    EXPECT_EQ(r.grid(0).MaxRows(), rows);
    // Longer: "ask9911" would stand for 1999 and 2099 both.
    r.query.dateS = QDate(1925, 1, 1);
    r.query.dateE = QDate(2099, 12, 31);
    const QString m = r.run(&in);
    EXPECT_TRUE(m.contains(u"100년"_qs)) << m;
}

// A month of claim details that is not there is named; months before the first file and after
// today are not expected.
TEST_F(ClaimDetailClinic, MissingMonthsAreNamed) {
    QFile::remove(c.dir.filePath(u"ask/ask9912.mdb"_qs));
    ReportRun r(c.dir.path(), 22);
    framework::DialogInputs in{{u"fee-items"_qs, u"ab12"_qs}};
    r.query.dateS = QDate(1999, 1, 1);
    r.query.dateE = QDate(2000, 2, 29);
    ASSERT_EQ(r.run(&in), QString());
    ASSERT_EQ(r.outcome.missingFiles.size(), 1) << r.outcome.missingFiles.join(u' ').toStdString();
    EXPECT_TRUE(r.outcome.missingFiles[0].endsWith(u"ask9912.mdb"_qs, Qt::CaseInsensitive));
    const int thisYear = r.session.today().year(); // the program's clock, not the computer's
    r.query.dateS = QDate(thisYear + 1, 1, 1);     // the future holds no files yet
    r.query.dateE = QDate(thisYear + 1, 12, 31);
    ASSERT_EQ(r.run(&in), QString());
    EXPECT_TRUE(r.outcome.missingFiles.isEmpty()) << r.outcome.missingFiles.join(u' ').toStdString();
}

// ---------------------------------------------------------------- expected exports

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// One expected export per report and view of the demo clinic: tests/golden/<name>.csv, made by
// the options in <name>.args beside it (one a line; an empty line is an empty value; "{golden}"
// stands for that folder). A case is a pair of files: the test finds them. After a deliberate
// change of a report, refresh them with
//     UPDATE_GOLDEN=1 build/bin/test_reports --gtest_filter='*Golden*'
// and read the difference in git before committing it.
struct GoldenCase {
    std::string name;
    QStringList args;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    const QDir dir(QStringLiteral(GOLDEN_DIR));
    for (const QString& file : dir.entryList({u"*.args"_qs}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QStringList args = QString::fromUtf8(f.readAll()).split(u'\n');
        if (!args.isEmpty() && args.last().isEmpty()) args.removeLast();
        for (QString& a : args)
            a.replace(u"{golden}"_qs, dir.absolutePath());
        cases.push_back({QFileInfo(file).completeBaseName().toStdString(), args});
    }
    return cases;
}

// The first lines where two exports differ, each shown with its line number.
static std::string lineDiff(const QByteArray& actual, const QByteArray& expected) {
    const QList<QByteArray> a = actual.split('\n'), e = expected.split('\n');
    std::string out;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), e.size()) && shown < 8; ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray("(none)");
        const QByteArray y = i < e.size() ? e[i] : QByteArray("(none)");
        if (x == y) continue;
        ++shown;
        out += "  line " + std::to_string(i + 1) + "\n    expected: " + y.trimmed().toStdString() +
               "\n    actual:   " + x.trimmed().toStdString() + "\n";
    }
    if (a.size() != e.size())
        out += "  " + std::to_string(a.size()) + " lines instead of " + std::to_string(e.size()) + "\n";
    return out;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, ExportMatchesTheCheckedInFile) {
    const GoldenCase& c = GetParam();
    QTemporaryDir out;
    const QString name = QString::fromStdString(c.name);
    const QString file = out.filePath(name + u".csv"_qs);
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY),
                                       QStringList{u"--app-dir"_qs, testClinic(), u"--export"_qs, file} + c.args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString golden = QStringLiteral(GOLDEN_DIR "/") + name + u".csv"_qs;
    if (qEnvironmentVariableIsSet("UPDATE_GOLDEN")) {
        // The update writes the file; it compares nothing (a golden equals itself).
        QFile::remove(golden);
        ASSERT_TRUE(QFile::copy(file, golden)) << golden;
        GTEST_SKIP() << "UPDATE_GOLDEN: wrote " << golden << " (read the difference in git)";
    }
    const QByteArray actual = readAll(file), expected = readAll(golden);
    EXPECT_TRUE(actual == expected) << name << ": the export differs from " << golden << "\n"
                                    << lineDiff(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(DemoClinic, Golden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Every report has at least one golden case, and every case has its expected export.
TEST(GoldenCases, EveryReportHasOne) {
    units::registerAll();
    const std::vector<GoldenCase> cases = goldenCases();
    for (const framework::ReportUnit* u : framework::registeredUnits()) {
        bool found = false;
        for (const GoldenCase& c : cases) {
            const qsizetype run = c.args.indexOf(u"--run"_qs);
            found = found || (run >= 0 && run + 1 < c.args.size() && c.args[run + 1] == QString::number(u->id));
        }
        EXPECT_TRUE(found) << "no golden case runs report " << u->id << " (tests/golden/report" << u->id << ".args)";
    }
    for (const GoldenCase& c : cases)
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(GOLDEN_DIR "/") + QString::fromStdString(c.name) + u".csv"_qs) ||
                    qEnvironmentVariableIsSet("UPDATE_GOLDEN"))
            << c.name << ".csv is missing";
}

// Report 33 lists registration numbers: masked in its CSV and Excel files, whole with --show-ids;
// its sex and age columns come from the whole number either way.
TEST(Headless, RegisteredPatientsShowMaskedNumbersUnlessAsked) {
    QTemporaryDir out;
    const QStringList run{u"--app-dir"_qs, testClinic(),     u"--run"_qs, u"33"_qs,
                          u"--from"_qs,    u"2000-01-01"_qs, u"--to"_qs,  u"2026-12-31"_qs};
    static const QRegularExpression whole(u"\\b\\d{6}-\\d{7}\\b"_qs), masked(u"\\b\\d{6}-\\d\\*{6}(?!\\*)"_qs);
    auto rows = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? framework::parseCsv(QString::fromUtf8(f.readAll())) : QList<QStringList>();
    };
    const QString plain = out.filePath(u"masked.csv"_qs), shown = out.filePath(u"whole.csv"_qs);
    ProcessResult r = runProgram(QStringLiteral(STATS_BINARY), run + QStringList{u"--export"_qs, plain});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = runProgram(QStringLiteral(STATS_BINARY), run + QStringList{u"--export"_qs, shown, u"--show-ids"_qs});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QStringList> a = rows(plain), b = rows(shown);
    ASSERT_GT(a.size(), 2);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0][3], u"주민번호"_qs);
    for (qsizetype i = 1; i < a.size(); ++i) {
        if (b[i][3].isEmpty()) continue;
        EXPECT_TRUE(masked.match(a[i][3]).hasMatch()) << a[i][3];
        EXPECT_TRUE(whole.match(b[i][3]).hasMatch()) << b[i][3];
        EXPECT_EQ(a[i][3].left(8), b[i][3].left(8));
        // Everything else is the same: sex and age from the stored number.
        QStringList x = a[i], y = b[i];
        x.removeAt(3);
        y.removeAt(3);
        EXPECT_EQ(x, y);
    }
    // The Excel file: no whole number anywhere in its sheets.
    const QString xlsx = out.filePath(u"masked.xlsx"_qs);
    r = runProgram(QStringLiteral(STATS_BINARY), run + QStringList{u"--export"_qs, xlsx});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const ProcessResult sheets = runProgram(
        u"/usr/bin/python3"_qs, {u"-c"_qs,
                                 u"import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                                 "print(''.join(z.read(n).decode() for n in z.namelist() if n.endswith('.xml')))"_qs,
                                 xlsx});
    ASSERT_EQ(sheets.code, 0) << sheets.err.toStdString();
    EXPECT_FALSE(whole.match(sheets.out).hasMatch()) << whole.match(sheets.out).captured().toStdString();
    EXPECT_TRUE(masked.match(sheets.out).hasMatch());
    // The printout (a PDF here, the print's own pages): masked as well, whole with --show-ids.
    QString firstNumber;
    for (qsizetype i = 1; i < b.size() && firstNumber.isEmpty(); ++i)
        firstNumber = b[i][3];
    for (const bool showIds : {false, true}) {
        const QString pdf = out.filePath(showIds ? u"whole.pdf"_qs : u"masked.pdf"_qs);
        r = runProgram(QStringLiteral(STATS_BINARY), run + QStringList{u"--export"_qs, pdf} +
                                                         (showIds ? QStringList{u"--show-ids"_qs} : QStringList()));
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QString text = pdfText(pdf);
        EXPECT_EQ(whole.match(text).hasMatch(), showIds) << showIds << ": " << whole.match(text).captured();
        EXPECT_EQ(masked.match(text).hasMatch(), !showIds) << showIds;
        EXPECT_TRUE(text.contains(firstNumber.left(8))) << firstNumber; // as far as it shows either way
    }
}

TEST(Headless, PdfExportIsTheReportsPrint) {
    QTemporaryDir out;
    const QString pdf = out.filePath(u"r41.pdf"_qs);
    const ProcessResult r =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, testClinic(), u"--run"_qs, u"41"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs,
                    u"2026-03-02"_qs, u"--option1"_qs, u"1"_qs, u"--export"_qs, pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"진료비수입 보고"_qs)) << text.left(300).toStdString(); // the view's title
    EXPECT_TRUE(text.contains(u"총계"_qs));
    EXPECT_TRUE(text.contains(u"정율/정액"_qs)); // the exported view's columns
    // Hangul printed in the Korean fonts (a run sets them up only when it draws).
    const QString fonts = runProgram(u"pdffonts"_qs, {pdf}).out;
    EXPECT_TRUE(fonts.contains(u"Nanum"_qs)) << fonts.toStdString();
}

TEST(Headless, EndDateBeforeStartIsRefused) {
    QTemporaryDir out;
    const ProcessResult r =
        runProgram(QStringLiteral(STATS_BINARY),
                   {u"--app-dir"_qs, testClinic(), u"--run"_qs, u"41"_qs, u"--from"_qs, u"2026-03-10"_qs, u"--to"_qs,
                    u"2026-03-01"_qs, u"--export"_qs, out.filePath(u"x.csv"_qs)});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(u"검색종료일"_qs)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out.filePath(u"x.csv"_qs)));
}

TEST(Headless, ClaimFormsPrintPortraitFittedToThePage) {
    QTemporaryDir out;
    const QString pdf = out.filePath(u"forms.pdf"_qs);
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY),
                                       {u"--app-dir"_qs, testClinic(), u"--run"_qs, u"51"_qs, u"--year"_qs, u"2026"_qs,
                                        u"--month"_qs, u"03"_qs, u"--option1"_qs, u"1"_qs, u"--export"_qs, pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString info = runProgram(u"pdfinfo"_qs, {pdf}).out;
    EXPECT_TRUE(info.contains(u"595 x 842"_qs)) << info.toStdString();                       // A4 portrait
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+3"_qs))) << info.toStdString(); // the three forms
    EXPECT_TRUE(pdfText(pdf).contains(u"진료비청구서"_qs));
}

TEST(Headless, ChartsAsImages) {
    QTemporaryDir out;
    const QString png = out.filePath(u"c.png"_qs);
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY),
                                       {u"--app-dir"_qs, testClinic(), u"--run"_qs, u"51"_qs, u"--year"_qs, u"2026"_qs,
                                        u"--month"_qs, u"03"_qs, u"--graph"_qs, u"5"_qs, u"--export"_qs, png});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(8).startsWith("\x89PNG"));

    const ProcessResult none =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, testClinic(), u"--run"_qs, u"11"_qs, u"--graph"_qs,
                                                  u"3"_qs, u"--export"_qs, out.filePath(u"n.png"_qs)});
    EXPECT_NE(none.code, 0);
    EXPECT_TRUE(none.err.contains(u"그래프가 없습니다"_qs));
}

TEST(Headless, BatchRunsEveryLineAndSaysWhatFailed) {
    QTemporaryDir out;
    const QString batch = out.filePath(u"month-end.batch"_qs);
    {
        QFile f(batch);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# claims of the month\n"
                "--run 51 --year {year} --month {month} --export \"51 {year}{month}.xlsx\"\n"
                "--run 99 --export bad.csv\n"
                "--run 53 --year {year} --month {month} --export 53.csv\n"
                "--run 41 --from 2026-03-10 --to 2026-03-01 --export backwards.csv\n");
    }
    const QString folder = out.filePath(u"exports"_qs);
    const ProcessResult r =
        runProgram(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, testClinic(), u"--batch"_qs, batch, u"--out"_qs,
                                                  folder, u"--year"_qs, u"2026"_qs, u"--month"_qs, u"3"_qs});
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(folder + u"/51 202603.xlsx"_qs)) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(folder + u"/53.csv"_qs));
    EXPECT_FALSE(QFile::exists(folder + u"/backwards.csv"_qs));
    EXPECT_TRUE(r.out.contains(u"4건 가운데 2건 성공, 2건 실패"_qs)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"'99'"_qs)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"검색종료일"_qs)) << r.out.toStdString();
}

// The month-end batch the package ships covers the whole demo clinic, whose 01.내과 and 02.소아과
// keep their claims in one folder and 03.산부인과 in its own: its tables count every department's
// claims (not the first department's alone, where a claim report starts), its claim forms and
// statements are made for each department with claim files of its own (a statement without a
// claim to print is no failure: "[없음]", no file), and the summary names the department of every
// line that read one department.
TEST(Headless, TheShippedMonthEndBatchCoversTheWholeDemoClinic) {
    const QString shipped = QStringLiteral(GOLDEN_DIR "/../../docs/month-end-claims.batch");
    // The claims (건수) of report 53's total row over 2026-03: of one department, of every one
    // (""), or of the department a claim report starts on (a null string: no --department).
    const auto claimsOf = [](const QString& department) {
        QTemporaryDir out;
        const QString csv = out.filePath(u"53.csv"_qs);
        QStringList args{u"--app-dir"_qs, testClinic(),  u"--run"_qs, u"53"_qs,       u"--year"_qs,
                         u"2026"_qs,      u"--month"_qs, u"03"_qs,    u"--export"_qs, csv};
        if (!department.isNull()) args << u"--department"_qs << department;
        const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY), args);
        EXPECT_EQ(r.code, 0) << department.toStdString() << r.err.toStdString();
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly)) return -1.0;
        for (const QStringList& row : framework::parseCsv(QString::fromUtf8(f.readAll())))
            if (row.value(3) == u"합계"_qs) return row.value(5).remove(u',').toDouble();
        return -1.0;
    };
    const double first = claimsOf(QString()), internal = claimsOf(u"01.내과"_qs),
                 obstetrics = claimsOf(u"03.산부인과"_qs), all = claimsOf(u""_qs);
    ASSERT_GT(obstetrics, 0) << "the demo's 03.산부인과 has no claims in March 2026";
    EXPECT_EQ(first, internal);
    EXPECT_EQ(all, internal + obstetrics);

    QTemporaryDir out;
    const QString folder = out.filePath(u"month-end"_qs);
    QProcess p;
    p.start(QStringLiteral(STATS_BINARY), {u"--app-dir"_qs, testClinic(), u"--batch"_qs, shipped, u"--out"_qs, folder,
                                           u"--year"_qs, u"2026"_qs, u"--month"_qs, u"03"_qs});
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString said = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << said.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_FALSE(said.contains(u"[실패]"_qs) || said.contains(u"[일부]"_qs)) << said.toStdString();
    // The demo's psychiatric patients are the internist's outpatients: 03.산부인과 and the ward
    // statements have none to print.
    EXPECT_TRUE(said.contains(u"55-정액명세서-입원-03.산부인과-202603.pdf 쓰지 않음"_qs)) << said.toStdString();
    // The table of report 53 the batch wrote counts every department's claims.
    const ProcessResult dump =
        runProgram(u"/usr/bin/python3"_qs, {QStringLiteral(GOLDEN_DIR "/../xlsx_dump.py"),
                                            QDir(folder).filePath(u"53-조합별분포-202603.xlsx"_qs)});
    ASSERT_EQ(dump.code, 0) << dump.err.toStdString();
    // Its columns found by their headings (the workbook leaves out the hidden 번호 column).
    double written = -1;
    qsizetype kindAt = -1, claimsAt = -1;
    for (const QJsonValue& row :
         QJsonDocument::fromJson(dump.out.toUtf8()).array()[0].toObject()[u"rows"_qs].toArray()) {
        const QJsonArray cells = row.toArray();
        for (qsizetype i = 0; i < cells.size() && claimsAt < 0; ++i) {
            const QString heading = cells[i].toObject()[u"v"_qs].toString();
            if (heading == u"구분"_qs) kindAt = i;
            if (heading == u"건수"_qs) claimsAt = i;
        }
        if (kindAt >= 0 && claimsAt >= 0 && cells.size() > claimsAt &&
            cells[kindAt].toObject()[u"v"_qs].toString() == u"합계"_qs)
            written = cells[claimsAt].toObject()[u"v"_qs].toDouble();
    }
    EXPECT_EQ(written, all) << "first department alone: " << first;
    // The claim forms and statements: a line for each department with claim files of its own,
    // which wrote its file or said that it had none to print.
    const QStringList lines = said.split(u'\n').filter(u"줄  "_qs);
    for (const char* form :
         {"51-청구서-%1-202603.pdf", "55-정액명세서-외래-%1-202603.pdf", "55-정액명세서-입원-%1-202603.pdf"}) {
        for (const QString& department : {u"01.내과"_qs, u"02.소아과"_qs, u"03.산부인과"_qs}) {
            const QString f = QString::fromUtf8(form).arg(department);
            const QStringList itsLines = lines.filter(f);
            const bool own = department != u"02.소아과"_qs; // 02.소아과's claims are 01.내과's
            ASSERT_EQ(itsLines.size(), own ? 1 : 0) << f.toStdString() << said.toStdString();
            EXPECT_EQ(QFile::exists(QDir(folder).filePath(f)), own && itsLines[0].contains(u"[성공]"_qs))
                << f.toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"51-청구서-03.산부인과-202603.pdf"_qs)));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(u"55-정액명세서-외래-01.내과-202603.pdf"_qs)));
    // The summary names the department of exactly the lines that read one.
    ASSERT_FALSE(lines.isEmpty()) << said.toStdString();
    for (const QString& line : lines) {
        const bool form = line.contains(u"청구서-"_qs) || line.contains(u"정액명세서-"_qs);
        const bool named = line.contains(u"(진료과 01.내과만)"_qs) || line.contains(u"(진료과 03.산부인과만)"_qs);
        EXPECT_EQ(named, form) << line.toStdString();
        EXPECT_FALSE(line.contains(u"02.소아과"_qs)) << line.toStdString();
    }
}

// A batch line writes one file inside --out, under a name no other line writes, for the clinic
// of the command line; the summary shows names as they are, control characters escaped.
TEST(Headless, BatchLinesWriteInsideTheOutFolderOnly) {
    QTemporaryDir root;
    const QString folder = root.filePath(u"exports/2026"_qs);
    const QString inOut = QDir(folder).filePath(u"inside.csv"_qs);
    const QString outside = root.filePath(u"outside.csv"_qs);
    const QString otherClinic = root.filePath(u"clinic"_qs); // no setup.mdb: a run there fails
    QDir().mkpath(otherClinic);
    const QByteArray run = "--run 41 --from 2026-03-01 --to 2026-03-02 ";
    struct Line {
        QByteArray text;
        const char* says; // in its summary line; nullptr: it runs
    } lines[] = {
        {run + "--export ../../outside.csv", "폴더 없이"},
        {run + "--export \"" + outside.toUtf8() + "\"", "폴더 없이"},
        {run + "--export \"" + inOut.toUtf8() + "\"", "폴더 없이"}, // a path, even one leading inside
        {run + "--export sub/x.csv", "폴더 없이"},
        {run + "--export ..", "폴더 없이"},
        {run + "--app-dir \"" + otherClinic.toUtf8() + "\" --export clinic.csv", "--app-dir"},
        {run + "--out elsewhere --export out.csv", "--out"},
        {run + "--export \"%n%1.csv\"", nullptr},
        {run + "--export same.csv", nullptr},
        {"--run 42 --year 2026 --month 03 --export same.csv", "9줄이 이미 씁니다"},
        {"--run 42 --year 2026 --month 03 --export SAME.CSV", "9줄이 이미 씁니다"},
        {run + "--export \"a\x1b[31mb.csv\"", nullptr},
        {run + "--version --export version.csv", "--version"},
    };
    const QString batch = root.filePath(u"jobs.batch"_qs);
    {
        QFile f(batch);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const Line& l : lines)
            f.write(l.text + "\n");
    }
    const ProcessResult r = runProgram(QStringLiteral(STATS_BINARY),
                                       {u"--app-dir"_qs, testClinic(), u"--batch"_qs, batch, u"--out"_qs, folder});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    // The summary: one line each, in order.
    const QStringList summary = r.out.split(u'\n').filter(u"줄  "_qs);
    ASSERT_EQ(summary.size(), int(std::size(lines))) << r.out;
    for (size_t i = 0; i < std::size(lines); ++i) {
        const QString& s = summary[int(i)];
        if (lines[i].says)
            EXPECT_TRUE(s.contains(u"[실패]"_qs) && s.contains(QString::fromUtf8(lines[i].says))) << s;
        else
            EXPECT_TRUE(s.contains(u"[성공]"_qs)) << s << r.err;
    }
    // Names as they are: "%1" stays, the escape character is shown, never sent.
    EXPECT_TRUE(summary[7].contains(u": %n%1.csv ("_qs) && summary[7].endsWith(u"행)"_qs)) << summary[7];
    EXPECT_TRUE(summary[11].contains(u"a\\x1b[31mb.csv"_qs)) << summary[11];
    EXPECT_FALSE(r.out.contains(QChar(0x1b)) || r.err.contains(QChar(0x1b)));
    // Written: the three lines that ran, inside the folder; nothing anywhere else.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"%n%1.csv"_qs, u"a\x1b[31mb.csv"_qs, u"same.csv"_qs}));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{u"jobs.batch"_qs});
    EXPECT_TRUE(QDir(otherClinic).isEmpty());
    // The first of two lines naming one file wrote it: report 41's table, not 42's.
    QFile same(QDir(folder).filePath(u"same.csv"_qs));
    ASSERT_TRUE(same.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(same.readAll()).contains(u"진료일자"_qs));
}

// A file marked read-only is never replaced, in any format, whoever runs the program (root
// too); a file of another user that this one may not write neither. The run says so and fails.
TEST(Headless, ReadOnlyFilesAreNeverReplaced) {
    QTemporaryDir out;
    const QStringList r41{u"--run"_qs, u"41"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs, u"2026-03-02"_qs};
    const QStringList r51{u"--run"_qs,   u"51"_qs, u"--year"_qs,  u"2026"_qs,
                          u"--month"_qs, u"03"_qs, u"--graph"_qs, u"5"_qs};
    const std::pair<const char*, QStringList> cases[] = {
        {"r.csv", r41}, {"r.pdf", r41}, {"r.xlsx", r41}, {"g.png", r51}, {"g.pdf", r51}};
    for (const auto& [name, args] : cases) {
        const QString target = out.filePath(QString::fromUtf8(name));
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther; // 0444
        QFile::setPermissions(target, readOnly);
        const ProcessResult r =
            runProgram(QStringLiteral(STATS_BINARY),
                       QStringList{u"--app-dir"_qs, testClinic()} + args + QStringList{u"--export"_qs, target});
        EXPECT_EQ(r.code, 1) << name << r.err;
        EXPECT_TRUE(r.err.contains(u"읽기 전용"_qs)) << name << r.err;
        EXPECT_EQ(readAll(target), QByteArray("old")) << name;
        EXPECT_FALSE(QFile::permissions(target) &
                     (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther))
            << name;
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << name; // nothing left beside it
        QFile::setPermissions(target, readOnly | QFileDevice::WriteOwner);
        QFile::remove(target);
    }
    if (getuid() != 0) return;
    // Root's file (0644) in a folder anyone may write: another user may not replace it.
    QFile::setPermissions(out.path(), QFileDevice::Permissions(0x7777));
    const QString target = out.filePath(u"root.csv"_qs);
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const ProcessResult r =
        runProgram(u"/usr/bin/setpriv"_qs, QStringList{u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs,
                                                       QStringLiteral(STATS_BINARY), u"--app-dir"_qs, testClinic()} +
                                               r41 + QStringList{u"--export"_qs, target});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(r.err.contains(u"읽기 전용"_qs)) << r.err;
    EXPECT_EQ(readAll(target), QByteArray("old"));
}

// A write that fails part-way (a full disk; here the file-size limit, 8 KB) fails the run with the
// writer's message naming the reason, in every format: the process is not ended by the signal
// (whether the shell ignores it or not), the old file stays and nothing half-written is left
// beside it. Written whole, a file is readable by others as the umask (022 here) allows, like
// any new file.
TEST(Headless, AFileSizeLimitFailsTheWriteNotTheProgram) {
    QTemporaryDir out;
    const struct {
        const char* suffix;
        bool signalIgnored; // by the shell that starts the program, as some desktops do
    } cases[] = {{"csv", true}, {"pdf", true}, {"csv", false}, {"pdf", false}, {"xlsx", false}};
    for (const auto& c : cases) {
        const QString suffix = QString::fromUtf8(c.suffix),
                      what = suffix + (c.signalIgnored ? u" (XFSZ ignored)"_qs : QString());
        const QString target = out.filePath(u"r41."_qs + suffix);
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const QString shell =
            (c.signalIgnored ? u"trap '' XFSZ; "_qs : QString()) + u"ulimit -f 8; exec \"$0\" \"$@\""_qs;
        const ProcessResult r =
            runProgram(u"bash"_qs, {u"-c"_qs, shell, QStringLiteral(STATS_BINARY), u"--app-dir"_qs, testClinic(),
                                    u"--run"_qs, u"41"_qs, u"--from"_qs, u"2026-03-01"_qs, u"--to"_qs, u"2026-03-31"_qs,
                                    u"--export"_qs, target});
        EXPECT_EQ(r.code, 1) << what << r.err; // -1: ended by SIGXFSZ
        EXPECT_TRUE(r.err.contains(u"쓰지 못했습니다"_qs)) << what << r.err;
        EXPECT_TRUE(r.err.contains(u"크기 제한"_qs)) << what << r.err;
        EXPECT_EQ(readAll(target), QByteArray("old")) << what;
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << what; // no temporary file left
        QFile::remove(target);
        if (c.signalIgnored) continue;

        const ProcessResult ok =
            runProgram(u"bash"_qs, {u"-c"_qs, u"umask 022; exec \"$0\" \"$@\""_qs, QStringLiteral(STATS_BINARY),
                                    u"--app-dir"_qs, testClinic(), u"--run"_qs, u"41"_qs, u"--from"_qs,
                                    u"2026-03-01"_qs, u"--to"_qs, u"2026-03-02"_qs, u"--export"_qs, target});
        ASSERT_EQ(ok.code, 0) << what << ok.err;
        EXPECT_TRUE(QFileInfo(target).permissions() & QFileDevice::ReadOther) << what;
        QFile::remove(target);
    }
}

// "중지": the rows read so far stay, the title says the result is partial, and the next run
// starts clean.
TEST(Stopping, AStoppedRunIsMarkedPartial) {
    units::registerAll();
    ReportRun r(testClinic(), 41);
    r.query.dateS = QDate(2025, 1, 1);
    r.query.dateE = QDate(2026, 12, 31);
    int asked = 0;
    r.stopWhen = [&] { return ++asked > 3; };
    ASSERT_EQ(r.run(), QString());
    EXPECT_TRUE(r.outcome.stopped);
    EXPECT_TRUE(r.doc->title().endsWith(framework::partialMark())) << r.doc->title();
    EXPECT_FALSE(r.doc->running());
    r.stopWhen = {};
    ASSERT_EQ(r.run(), QString());
    EXPECT_FALSE(r.outcome.stopped);
    EXPECT_FALSE(r.doc->title().contains(u"중지됨"_qs)) << r.doc->title();
    EXPECT_GT(r.grid().MaxRows(), 100);
}

// A message that sends the user to a part of the guide names a heading the guide has.
TEST(Guide, EveryPartAMessageNamesIsThere) {
    QFile f(QStringLiteral(GOLDEN_DIR "/../../docs/guide.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QSet<QString> headings;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(u'#')) headings << QString(line).remove(QRegularExpression(u"^#+\\s*"_qs)).trimmed();
    static const QRegularExpression named(u"사용 설명서의 \\\\\"([^\\\\\"]+)\\\\\""_qs);
    int messages = 0;
    QDirIterator it(QStringLiteral(GOLDEN_DIR "/../../src"), {u"*.cpp"_qs}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile source(it.next());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (auto m = named.globalMatch(text); m.hasNext();) {
            ++messages;
            const QString part = m.next().captured(1);
            EXPECT_TRUE(headings.contains(part)) << it.fileName().toStdString() << ": " << part.toStdString();
        }
    }
    EXPECT_GT(messages, 0) << "no message names a part of the guide";
}

// The guide's table of reports names every report in its group, and no report that is not one.
TEST(Guide, ItsTableOfReportsNamesEveryReport) {
    units::registerAll();
    QFile f(QStringLiteral(GOLDEN_DIR "/../../docs/guide.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    const qsizetype head = lines.indexOf(u"| 묶음 | 보고서 |"_qs);
    ASSERT_GE(head, 0) << "the guide has no table of reports";
    std::map<QString, QStringList> listed; // group caption -> report captions
    for (qsizetype i = head + 2; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        const QStringList cells = lines[i].split(u'|');
        ASSERT_GE(cells.size(), 3) << lines[i].toStdString();
        QStringList names;
        // "챠트(환자별 진료기록), 검사결과": the names without what the brackets say of them.
        static const QRegularExpression bracket(u"\\([^)]*\\)"_qs);
        for (QString n : QString(cells[2]).remove(bracket).split(u',', Qt::SkipEmptyParts))
            names << n.trimmed();
        listed[cells[1].trimmed()] = names;
    }
    for (const framework::ReportGroup& g : framework::reportGroups()) {
        QStringList expected;
        for (const framework::ReportUnit* u : framework::unitsOfGroup(g.number))
            expected << u->caption;
        EXPECT_EQ(listed[g.caption], expected) << g.caption.toStdString();
    }
}
