// The suite's Jet files: read through mdbtools into the SQLite copy, compared with mdb-export;
// Jet SQL over them; the cache; refusals; the conversion tool.

#include "core/database/database.h"
#include "core/database/jetfile.h"
#include "framework/gridactions.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const QString kJet = QStringLiteral(JET_TESTDATA);

// mdb-export's CSV: rows of fields.
QList<QStringList> exportCsv(const QString& file, const QString& table) {
    QProcess p;
    p.start(u"mdb-export"_qs, {u"-T"_qs, u"%Y-%m-%d %H:%M:%S"_qs, u"-b"_qs, u"strip"_qs, file, table});
    p.waitForFinished(60000);
    return framework::parseCsv(QString::fromUtf8(p.readAllStandardOutput()));
}

QStringList tablesOf(const QString& file) {
    QProcess p;
    p.start(u"mdb-tables"_qs, {u"-1"_qs, file});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

struct Jet : ::testing::Test {
    QTemporaryDir cache;
    void SetUp() override {
        if (QStandardPaths::findExecutable(u"mdb-export"_qs).isEmpty()) GTEST_SKIP() << "mdbtools is not installed";
        db::setJetCacheFolder(cache.path());
        db::setJet3Charset(u"CP1252"_qs); // the test files were written on Western Windows
    }
    void TearDown() override { db::setJet3Charset(QString()); }
};

// Compares one value of ours with mdb-export's text of it.
bool sameValue(const QVariant& ours, const QString& theirs) {
    if (ours.isNull()) return theirs.isEmpty();
    switch (ours.typeId()) {
    case QMetaType::Double:
        return float(ours.toDouble()) == float(theirs.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return ours.toLongLong() == qint64(theirs.toDouble());
    default:
        return ours.toString() == theirs;
    }
}

} // namespace

TEST_F(Jet, EveryTableAndValueEqualsMdbExport) {
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb"}) {
        const QString file = kJet + u'/' + QLatin1String(name);
        auto d = db::OpenDatabase(file);
        const QStringList tables = tablesOf(file);
        ASSERT_FALSE(tables.isEmpty());
        EXPECT_EQ(d->TableNames(), tables) << name;
        for (const QString& t : tables) {
            const QList<QStringList> csv = exportCsv(file, t);
            ASSERT_FALSE(csv.isEmpty()) << t;
            auto rs = d->OpenRecordset(u"select * from ["_qs + t + u"]"_qs);
            int compared = 0;
            for (int r = 1; r < csv.size(); ++r, rs->MoveNext()) {
                ASSERT_FALSE(rs->Eof()) << t << " row " << r;
                for (int c = 0; c < csv[0].size(); ++c) {
                    const int f = rs->FieldIndex(csv[0][c]);
                    if (f < 0) continue; // an OLE or binary column: not copied
                    const QString theirs = csv[r].value(c);
                    // mdbtools' own date text is wrong outside 1900..; ours is checked below.
                    if (theirs.startsWith(u"1900-01-00"_qs)) continue;
                    EXPECT_TRUE(sameValue(rs->Value(f), theirs)) << name << " " << t << "." << csv[0][c] << " row " << r
                                                                 << ": " << rs->Value(f).toString() << " vs " << theirs;
                    ++compared;
                }
            }
            EXPECT_TRUE(rs->Eof()) << t;
            EXPECT_GT(compared, 0) << t;
        }
    }
}

TEST_F(Jet, TypesAsTheSuiteStoresThem) {
    auto d = db::OpenDatabase(kJet + u"/nwind.mdb"_qs);
    auto od = d->OpenRecordset(u"select Discount from [Order Details] where OrderID = 10250 and ProductID = 51"_qs);
    ASSERT_FALSE(od->Eof());
    EXPECT_EQ(od->Value(0).toDouble(), double(0.15f)); // single stays single
    auto p = d->OpenRecordset(u"select UnitPrice, Discontinued from Products where ProductID = 5"_qs);
    EXPECT_EQ(p->Value(0).toDouble(), 21.35);
    EXPECT_EQ(p->Value(1).toLongLong(), 1);
    auto u = d->OpenRecordset(u"select count(*) from Umsätze"_qs);
    EXPECT_GT(u->Value(0).toLongLong(), 0);
    auto dates = db::OpenDatabase(kJet + u"/DateTestDatabase.mdb"_qs)
                     ->OpenRecordset(u"select DateTimeCol, LongTextCol from DateTest order by IDCol"_qs);
    QStringList seen;
    for (; !dates->Eof(); dates->MoveNext())
        seen << dates->Value(0).toString().left(4);
    EXPECT_EQ(seen, (QStringList{u"2021"_qs, u"9999"_qs, u"1898"_qs, u"0632"_qs, u"2021"_qs, u"2021"_qs}));
}

TEST_F(Jet, JetSqlOverTheCopy) {
    auto d = db::OpenDatabase(kJet + u"/nwind.mdb"_qs);
    const struct {
        const char* sql;
        qint64 count;
    } cases[] = {
        {"select count(*) from Customers where CompanyName like 'B*'", 7},
        {"select count(*) from [Order Details] where Discount > 0", 838},
        {"select count(*) from Customers where mid(CustomerID, 1, 2) = 'BO'", 3},
        {"select count(*) from Customers where City & ', ' & Country = 'Berlin, Germany'", 1},
        {"select count(*) from Customers where companyname = 'ALFREDS FUTTERKISTE'", 1},
    };
    for (const auto& c : cases) {
        auto rs = d->OpenRecordset(QString::fromUtf8(c.sql));
        EXPECT_EQ(rs->Value(0).toLongLong(), c.count) << c.sql;
    }
    // An index of the file serves a seek.
    auto t = d->OpenRecordset(u"Customers"_qs, db::dbOpenTable);
    t->SetIndex(u"PrimaryKey"_qs);
    t->Seek(u"="_qs, QVariantList{u"BONAP"_qs});
    ASSERT_FALSE(t->NoMatch());
    EXPECT_EQ(t->Value(t->FieldIndex(u"City"_qs)).toString(), u"Marseille"_qs);
}

// Inside a command lookups keep the copy's read lock between them; a table asked for the
// first time meanwhile still comes into the copy and is seen.
TEST_F(Jet, TablesComeInWhileLookupsHoldTheCopy) {
    auto d = db::OpenDatabase(kJet + u"/nwind.mdb"_qs);
    db::beginReadWindows();
    auto t = d->OpenRecordset(u"Customers"_qs, db::dbOpenTable);
    t->SetIndex(u"PrimaryKey"_qs);
    t->Seek(u"="_qs, QVariantList{u"BONAP"_qs});
    EXPECT_FALSE(t->NoMatch());
    qint64 n = -1;
    EXPECT_NO_THROW(n = d->OpenRecordset(u"select count(*) from Shippers"_qs)->Value(0).toLongLong());
    EXPECT_EQ(n, 3);
    t->Seek(u"="_qs, QVariantList{u"ALFKI"_qs});
    EXPECT_FALSE(t->NoMatch());
    db::endReadWindows();
}

TEST_F(Jet, CacheReusedUntilTheFileChanges) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"copy.mdb"_qs);
    ASSERT_TRUE(QFile::copy(kJet + u"/nwind.mdb"_qs, file));
    db::OpenDatabase(file)->OpenRecordset(u"select count(*) from Shippers"_qs);
    const QStringList caches = QDir(cache.path()).entryList({u"*.sqlite"_qs});
    ASSERT_EQ(caches.size(), 1);
    const QString copy = cache.filePath(caches.first());
    // A mark in the copy survives a second open of the unchanged file...
    sqliteExec(copy, "CREATE TABLE mark (x)");
    auto again = db::OpenDatabase(file);
    EXPECT_EQ(again->OpenRecordset(u"select count(*) from Shippers"_qs)->Value(0).toLongLong(), 3);
    EXPECT_EQ(again->OpenRecordset(u"select count(*) from mark"_qs)->Value(0).toLongLong(), 0);
    again.reset();
    // ...and is gone once the file has changed.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    auto changed = db::OpenDatabase(file);
    EXPECT_EQ(changed->OpenRecordset(u"select count(*) from Shippers"_qs)->Value(0).toLongLong(), 3);
    EXPECT_THROW(changed->OpenRecordset(u"select count(*) from mark"_qs), db::DbError);
}

TEST_F(Jet, RefusalsNameTheFile) {
    QTemporaryDir dir;
    const QString cut = dir.filePath(u"cut.mdb"_qs);
    QFile src(kJet + u"/nwind.mdb"_qs);
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(src.read(100000));
    out.close();
    try {
        db::OpenDatabase(cut)->OpenRecordset(u"select * from Customers"_qs);
        FAIL() << "a truncated file was read";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(cut)) << e.message();
        EXPECT_EQ(e.kind(), db::DbError::Corrupt);
    }
    try {
        db::OpenDatabase(kJet + u"/nwind.mdb"_qs, true, false);
        FAIL() << "a Jet file was opened for writing";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"marvane-convert"_qs)) << e.message();
    }
}

TEST_F(Jet, ConvertAFolder) {
    QTemporaryDir src, dst;
    QDir(src.path()).mkpath(u"Data/Month"_qs);
    ASSERT_TRUE(QFile::copy(kJet + u"/nwind.mdb"_qs, src.filePath(u"Data/Month/NWind.MDB"_qs)));
    ASSERT_TRUE(QFile::copy(kJet + u"/DateTestDatabase.mdb"_qs, src.filePath(u"Data/dates.mdb"_qs)));
    sqliteExec(src.filePath(u"setup.mdb"_qs), "CREATE TABLE setup (code INTEGER, nm TEXT)");
    const QByteArray before = QCryptographicHash::hash(
        [&] {
            QFile f(src.filePath(u"Data/Month/NWind.MDB"_qs));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }(),
        QCryptographicHash::Sha256);
    const QString tool = QStringLiteral(CONVERT_BINARY);
    const QString target = dst.filePath(u"out"_qs);
    ProcessResult r = runProgram(tool, {u"--charset"_qs, u"CP1252"_qs, src.path(), target});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.contains(u"초당"_qs));
    const QString converted = target + u"/Data/Month/NWind.MDB"_qs;
    ASSERT_TRUE(QFileInfo::exists(converted));
    EXPECT_FALSE(db::isJetFile(converted));
    EXPECT_TRUE(QFileInfo::exists(target + u"/setup.mdb"_qs));
    auto jet = db::OpenDatabase(src.filePath(u"Data/Month/NWind.MDB"_qs));
    auto lite = db::OpenDatabase(converted);
    EXPECT_EQ(lite->TableNames().size(), jet->TableNames().size());
    for (const QString& t : jet->TableNames()) {
        auto a = jet->OpenRecordset(u"select * from ["_qs + t + u"]"_qs);
        auto b = lite->OpenRecordset(u"select * from ["_qs + t + u"]"_qs);
        ASSERT_EQ(a->FieldCount(), b->FieldCount()) << t;
        for (; !a->Eof(); a->MoveNext(), b->MoveNext()) {
            ASSERT_FALSE(b->Eof()) << t;
            for (int f = 0; f < a->FieldCount(); ++f)
                ASSERT_EQ(a->Value(f), b->Value(f)) << t << "." << a->FieldName(f);
        }
        EXPECT_TRUE(b->Eof()) << t;
    }
    // An existing target is refused without --overwrite.
    r = runProgram(tool, {src.path(), target});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains(u"--overwrite"_qs)) << r.err;
    // The source is only read.
    QFile again(src.filePath(u"Data/Month/NWind.MDB"_qs));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(again.readAll(), QCryptographicHash::Sha256), before);
}

// Under a file-size limit the conversion fails with a message instead of being ended by the
// signal halfway through the file; nothing is left in the target folder.
TEST_F(Jet, AFileSizeLimitFailsTheConversionNotTheTool) {
    QTemporaryDir dst;
    const QString target = dst.filePath(u"nwind.mdb"_qs);
    const ProcessResult r =
        runProgram(u"bash"_qs, {u"-c"_qs, u"ulimit -f 16; exec \"$0\" \"$@\""_qs, QStringLiteral(CONVERT_BINARY),
                                u"--charset"_qs, u"CP1252"_qs, kJet + u"/nwind.mdb"_qs, target});
    EXPECT_EQ(r.code, 1) << r.err; // -1: ended by SIGXFSZ
    EXPECT_TRUE(r.err.contains(u"nwind.mdb"_qs)) << r.err;
    EXPECT_TRUE(QDir(dst.path()).isEmpty()) << QDir(dst.path()).entryList(QDir::Files | QDir::Hidden).join(u' ');
}
