// Department configuration, path resolution, walks, lookups and value helpers, on the demo
// clinic and on small fixtures.

#include "core/session.h"
#include "core/table.h"
#include "core/values.h"
#include "testsupport.h"

#include <QDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace core;

namespace {

Session& clinic() {
    static Session s;
    static bool loaded = false;
    if (!loaded) {
        s.setAppPath(testClinic());
        s.LoadSetupMatrix();
        loaded = true;
    }
    return s;
}

void writeSetup(const QString& file, const QString& department, const QString& patients = {}) {
    sqliteExec(file, "CREATE TABLE setup (code INTEGER, nm TEXT)");
    sqliteExec(file, QStringLiteral("INSERT INTO setup VALUES (12, '%1'), (26, '%2'), (501, 'x')")
                         .arg(department, patients)
                         .toUtf8()
                         .constData());
}

} // namespace

TEST(Paths, DrivesCaseAndRelativePaths) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"Srv/Clinic/Data"_qs);
    QFile f(dir.filePath(u"Srv/Clinic/Data/Person.MDB"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    PathResolver p;
    p.setAppPath(dir.path());
    p.setDrive(u"c:"_qs, u"Srv"_qs);
    p.setDrive(u"\\\\server\\share"_qs, dir.filePath(u"Srv/Clinic"_qs));
    EXPECT_EQ(p.resolve(u"C:\\CLINIC\\DATA\\PERSON.mdb"_qs), dir.filePath(u"Srv/Clinic/Data/Person.MDB"_qs));
    EXPECT_TRUE(p.exists(u"c:\\clinic\\data\\person.mdb"_qs));
    EXPECT_TRUE(p.exists(u"\\\\SERVER\\share\\data\\person.mdb"_qs));
    EXPECT_TRUE(p.exists(u"srv\\clinic\\data\\person.mdb"_qs)); // no drive: the program folder
    EXPECT_FALSE(p.exists(u"D:\\clinic\\data\\person.mdb"_qs)); // a drive not in the table
    EXPECT_FALSE(p.problem(u"D:\\x"_qs).isEmpty());
    EXPECT_FALSE(p.exists(u"c:\\clinic\\data"_qs)); // a folder is no file
    for (const char* n : {"ASK2603.mdb", "ask2604.MDB", "askre2603.mdb", "ASK2603.bak"}) {
        QFile c(dir.filePath(u"Srv/Clinic/"_qs + QString::fromUtf8(n)));
        c.open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(p.list(u"C:\\CLINIC\\"_qs, u"ASK26??.MDB"_qs), (QStringList{u"ASK2603.mdb"_qs, u"ask2604.MDB"_qs}));
    EXPECT_EQ(p.list(u"C:\\CLINIC\\"_qs, u"ASKRE26??.MDB"_qs), QStringList{u"askre2603.mdb"_qs});
}

// Folder listings are remembered while the folder stays unchanged: a file the suite adds
// later (the next month's file) must still be found, whether the folder was old or fresh.
TEST(Paths, FilesAddedAfterALookupAreFound) {
    for (bool oldFolder : {true, false}) {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(u"Month"_qs);
        const QString folder = dir.filePath(u"Month"_qs);
        QFile(folder + u"/SLIP2601.MDB"_qs).open(QIODevice::WriteOnly);
        if (oldFolder) {
            // Unchanged for an hour: its listing is remembered.
            const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0), 0);
        }
        PathResolver p;
        p.setAppPath(dir.path());
        EXPECT_TRUE(p.exists(u"month\\slip2601.mdb"_qs)) << oldFolder;
        EXPECT_FALSE(p.exists(u"month\\slip2602.mdb"_qs)) << oldFolder;
        QFile(folder + u"/SLIP2602.MDB"_qs).open(QIODevice::WriteOnly);
        EXPECT_TRUE(p.exists(u"month\\slip2602.mdb"_qs)) << oldFolder;
        QFile::remove(folder + u"/SLIP2601.MDB"_qs);
        EXPECT_FALSE(p.exists(u"month\\slip2601.mdb"_qs)) << oldFolder;
    }
}

TEST(Paths, SetUpFaultsAreToldApartFromMissingFiles) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"Data/Year"_qs);
    QDir(dir.path()).mkpath(u"Data/List2026.mdb"_qs); // a folder named like a database
    PathResolver p;
    p.setAppPath(dir.path());
    p.setDrive(u"C:"_qs, u"Data"_qs);
    p.setDrive(u"E:"_qs, u"Nowhere"_qs);
    struct Case {
        const char* path;
        const char* says; // "" for no fault
    } cases[] = {
        {"C:\\YEAR\\LIST2026.mdb", ""},         // missing file: missing data
        {"C:\\NOFOLDER\\LIST2026.mdb", ""},     // missing folder too
        {"C:\\List2026.mdb", "폴더"},           // a folder where a database should be
        {"D:\\YEAR\\LIST2026.mdb", "드라이브"}, // not in the drive table
        {"E:\\YEAR\\LIST2026.mdb", "Nowhere"},  // mapped to nowhere
    };
    for (const Case& c : cases) {
        const QString f = p.fault(QString::fromUtf8(c.path));
        if (!*c.says)
            EXPECT_TRUE(f.isEmpty()) << c.path << ": " << f;
        else
            EXPECT_TRUE(f.contains(QString::fromUtf8(c.says))) << c.path << ": " << f;
    }
}

TEST(Configuration, DemoClinicDepartments) {
    Session& s = clinic();
    ASSERT_EQ(s.DepartmentCount(), 3);
    EXPECT_EQ(s.SetupMatrix(12, 1), u"01.내과"_qs);
    EXPECT_EQ(s.SetupMatrix(26, 2), u"C:\\CLINIC\\DATA\\PERSON"_qs); // trimmed, upper case
    EXPECT_EQ(s.SetupMatrix(999, 1), QString());
    EXPECT_EQ(s.SetupMatrix(12, 0), QString());
    EXPECT_EQ(s.sortedDepartmentNames(), (QStringList{u"01.내과"_qs, u"02.소아과"_qs, u"03.산부인과"_qs}));
    EXPECT_EQ(s.SelectDepartment(u"03.산부인과"_qs), 3);
    EXPECT_TRUE(s.fileExists(s.database(26)));
    EXPECT_TRUE(s.fileExists(s.yearlyDatabase(2026)));
    EXPECT_TRUE(s.fileExists(s.claimMonthDatabase(202512)));
    EXPECT_EQ(s.SelectDepartment(u"99.없음"_qs), 0);
    EXPECT_EQ(s.database(26), u".mdb"_qs);
    EXPECT_EQ(s.prefix(28), QString());
}

TEST(Configuration, NumberingGapEndsTheCountAndCode501IsNotRead) {
    QTemporaryDir dir;
    writeSetup(dir.filePath(u"setup.mdb"_qs), u" 01.내과 "_qs, u"  c:\\data\\person "_qs);
    writeSetup(dir.filePath(u"setup2.mdb"_qs), u"02.외과"_qs);
    writeSetup(dir.filePath(u"setup4.mdb"_qs), u"04.안과"_qs);
    Session s;
    s.setAppPath(dir.path());
    s.LoadSetupMatrix();
    EXPECT_EQ(s.DepartmentCount(), 2);
    EXPECT_EQ(s.SetupMatrix(12, 1), u"01.내과"_qs);
    EXPECT_EQ(s.SetupMatrix(26, 1), u"C:\\DATA\\PERSON"_qs);
    EXPECT_EQ(s.SetupMatrix(500, 1), QString());
}

TEST(Configuration, DuplicateDepartmentNamesAreWarnedAbout) {
    QTemporaryDir dir;
    writeSetup(dir.filePath(u"setup.mdb"_qs), u"01.내과"_qs);
    writeSetup(dir.filePath(u"setup2.mdb"_qs), u"01.내과"_qs);
    writeSetup(dir.filePath(u"setup3.mdb"_qs), u"03.외과"_qs);
    Session s;
    s.setAppPath(dir.path());
    s.LoadSetupMatrix();
    EXPECT_EQ(s.DepartmentCount(), 3);
    ASSERT_EQ(s.setupWarnings().size(), 1);
    EXPECT_TRUE(s.setupWarnings().first().contains(u"setup2.mdb"_qs)) << s.setupWarnings().first();
    EXPECT_TRUE(clinic().setupWarnings().isEmpty());
}

TEST(Configuration, MissingOrBrokenSetupIsAClearError) {
    QTemporaryDir dir;
    Session s;
    s.setAppPath(dir.path());
    try {
        s.LoadSetupMatrix();
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_TRUE(e.message().contains(u"setup.mdb"_qs)) << e.message();
    }
    QFile f(dir.filePath(u"setup.mdb"_qs));
    f.open(QIODevice::WriteOnly);
    f.write("not a database at all, just text");
    f.close();
    EXPECT_THROW(s.LoadSetupMatrix(), ConfigError);
}

TEST(Walks, DepartmentsSharingDataAreReadOnce) {
    Session& s = clinic();
    QStringList read;
    DepartmentIteration(
        s, QString(), [](const Session& x) { return x.prefix(28); }, [&](int d) { read << s.SetupMatrix(12, d); });
    EXPECT_EQ(read, (QStringList{u"01.내과"_qs, u"03.산부인과"_qs}));
    read.clear();
    DepartmentIteration(
        s, u"02.소아과"_qs, [](const Session& x) { return x.prefix(28); },
        [&](int d) { read << s.SetupMatrix(12, d); });
    EXPECT_EQ(read, QStringList{u"02.소아과"_qs}); // a filter names it: read even though shared
    read.clear();
    DepartmentIteration(
        s, QString(), [](const Session& x) { return x.database(44); }, [&](int d) { read << s.SetupMatrix(12, d); });
    EXPECT_EQ(read.size(), 3); // department 2 keeps its own vaccinations
}

TEST(Walks, YearsAndMonths) {
    EXPECT_EQ(monthWalk(199911, 200002), (QVector<int>{199911, 199912, 200001, 200002}));
    EXPECT_EQ(monthWalk(200003, 200002), QVector<int>());
    EXPECT_EQ(yymmText(199912), u"9912"_qs);
    EXPECT_EQ(yymmText(200001), u"0001"_qs);
    EXPECT_EQ(yearWalk(QDate(2001, 12, 1), QDate(2002, 1, 31)), (QVector<int>{2001, 2002}));
}

TEST(Lookups, FindNamesInTheSelectedDepartment) {
    Session& s = clinic();
    s.SelectDepartment(u"01.내과"_qs);
    Table t(s);
    CommandScope scope(s);
    const NameRecord fee = t.LookupFeeItem(u"  ab12* "_qs);
    EXPECT_TRUE(fee);
    EXPECT_EQ(fee.LookupName, u"후시딘연고"_qs); // nme5, the name order lists show
    EXPECT_TRUE(t.LookupFeeItem(u"AB12"_qs));    // keys match regardless of case
    const NameRecord missing = t.LookupFeeItem(u"NOPE"_qs);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.LookupName, QString());
    EXPECT_EQ(t.LookupDisease(u"F20.0"_qs).LookupName, u"편집형 조현병"_qs);
    const InsurerRecord insurer = t.LookupInsurer(u"31100"_qs);
    EXPECT_TRUE(insurer);
    EXPECT_EQ(insurer.InsurerKind, 2);
    EXPECT_EQ(t.LookupStockItem(u"S01 "_qs).LookupAnt, u"이준호 과장"_qs);
    // A key not there answers empty fields, whatever an earlier lookup found.
    const StockRecord noStock = t.LookupStockItem(u"S99"_qs);
    EXPECT_FALSE(noStock);
    EXPECT_EQ(noStock.LookupName, QString());
    EXPECT_EQ(noStock.LookupAnt, QString());
    const PatientRecord patient = t.LookupPatient(u"J04217"_qs);
    EXPECT_TRUE(patient);
    EXPECT_EQ(patient.LookupName, u"윤병철"_qs);
    EXPECT_EQ(patient.PatientAddr1, u"서울특별시 강남구 역삼동 736-12"_qs);
    EXPECT_TRUE(t.LookupPatient(u"100001"_qs));
    EXPECT_FALSE(t.LookupMonthDiagnosis(u"2603"_qs, u"999999"_qs));
}

// A run that looks up many patients reads the patient table once instead of seeking each: the
// answers must be those of the seeks, for every chart number, a lower-cased one and a missing one.
TEST(Lookups, ManyLookupsAnswerAsTheSeeksDo) {
    Session& s = clinic();
    s.SelectDepartment(u"01.내과"_qs);
    QStringList keys;
    {
        auto d = s.openReadOnly(s.database(26));
        auto rs = d->OpenRecordset(u"select code from person order by code"_qs, db::dbOpenDynaset);
        for (; !rs->Eof(); rs->MoveNext())
            keys << rs->Value(0).toString();
    }
    ASSERT_GE(keys.size(), 70) << "the test clinic needs enough patients to read the table whole";
    // A chart number in other letter case comes once the table is read, before its stored form
    // (the lookups remember keys by their upper case).
    ASSERT_TRUE(keys.contains(u"j04217"_qs));
    keys.removeAll(u"j04217"_qs);
    keys << u"J04217"_qs << u"없는번호"_qs << u"j04217 "_qs << u"j04217"_qs;
    auto answers = [&] {
        Table t(s);
        QStringList out;
        for (const QString& k : keys) {
            const PatientRecord p = t.LookupPatient(k);
            out << (p ? p.LookupName + u'|' + p.PatientTel : u"-"_qs);
        }
        return out;
    };
    const QStringList seeks = answers(); // outside a command: a seek each
    CommandScope scope(s);
    EXPECT_EQ(answers(), seeks);
    EXPECT_NE(seeks[keys.indexOf(u"J04217"_qs)], u"-"_qs);
    EXPECT_EQ(seeks[keys.indexOf(u"없는번호"_qs)], u"-"_qs);
}

TEST(Lookups, MissingMasterIsAnEngineError) {
    Session& s = clinic();
    s.SelectDepartment(u"없는과"_qs);
    Table t(s);
    EXPECT_THROW(t.LookupPatient(u"100001"_qs), db::DbError);
}

TEST(Values, TrimOrSpace) {
    EXPECT_EQ(TrimOrSpace(QVariant()), u" "_qs);
    EXPECT_EQ(TrimOrSpace(u""_qs), u" "_qs);
    EXPECT_EQ(TrimOrSpace(u"  가나 "_qs), u"가나"_qs);
    EXPECT_EQ(TrimOrSpace(12), u"12"_qs);
}

TEST(Values, PriceTableSteps) {
    PriceTable p;
    EXPECT_EQ(p.PriceAt(41, u"20250101"_qs, 0), 0.f); // all starts 0: step 5 (0)
    p.set(41, 1, 20250101, 1000, 1100);
    p.set(41, 2, 20250102, 2000, 2200); // one day later: single precision would merge them
    p.set(41, 3, 99991231, 0, 0);
    p.set(41, 4, 99991231, 0, 0);
    p.set(41, 5, 99991231, 0, 0);
    EXPECT_EQ(p.PriceAt(41, u"20241231"_qs, 0), 0.f);
    EXPECT_EQ(p.PriceAt(41, u"20250101"_qs, 0), 1000.f);
    EXPECT_EQ(p.PriceAt(41, u"20250102"_qs, 0), 2000.f);
    EXPECT_EQ(p.PriceAt(41, u"20250102"_qs, 2), 2200.f);
    Session& s = clinic();
    s.SelectDepartment(u"01.내과"_qs);
    EXPECT_EQ(s.prices.PriceAt(41, u"20260315"_qs, 0), 20000.f);
    EXPECT_EQ(s.prices.PriceAt(25, u"19991114"_qs, 0), 30000.f);
    EXPECT_EQ(s.prices.PriceAt(25, u"19991115"_qs, 0), 32000.f);
}

TEST(Values, AgeText) {
    struct Case {
        const char* id;
        QDate date;
        const char* expected;
    } cases[] = {
        {"1603153000000", QDate(2026, 3, 14), "9,11"}, // the day before the 10th birthday
        {"1603153000000", QDate(2026, 3, 15), "10,0"},
        {"9002301000000", QDate(2026, 3, 15), ""},      // no 30 February
        {"8512252000000", QDate(2026, 1, 10), "40,1"},  // month boundaries, days ignored
        {"9501019000000", QDate(2026, 1, 10), "131,0"}, // 1800s
        {"abc", QDate(2026, 1, 10), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeText(QString::fromUtf8(c.id), c.date), QString::fromUtf8(c.expected)) << c.id;
}
