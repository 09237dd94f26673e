// The suite's Jet files: read through mdbtools into the SQLite copy, compared with mdb-export;
// Jet SQL over them; the code page; the cache, its privacy and several processes filling it;
// snapshots of files being written; damaged files; the conversion tool.

#include "core/database/database.h"
#include "core/database/jetdate.h"
#include "core/database/jetfile.h"
#include "core/platform.h"
#include "framework/gridactions.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <optional>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace {

const QString kJet = QStringLiteral(JET_TESTDATA);

// Runs an mdbtools program, with Jet 3 text read in `charset` when one is given.
QString mdbtools(const QString& program, const QStringList& args, const QString& charset = {}) {
    QProcess p;
    if (!charset.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"MDB_JET3_CHARSET"_qs, charset);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// mdb-export's CSV: rows of fields.
QList<QStringList> exportCsv(const QString& file, const QString& table, const QString& charset = {}) {
    return framework::parseCsv(
        mdbtools(u"mdb-export"_qs, {u"-T"_qs, u"%Y-%m-%d %H:%M:%S"_qs, u"-b"_qs, u"strip"_qs, file, table}, charset));
}

QStringList tablesOf(const QString& file, const QString& charset = {}) {
    return mdbtools(u"mdb-tables"_qs, {u"-1"_qs, file}, charset).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path;
    ASSERT_EQ(f.write(data), data.size());
}

int modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every table of a file read whole, as a text per table (its rows' values in order).
QMap<QString, QString> everything(const QString& file) {
    QMap<QString, QString> out;
    auto d = db::OpenDatabase(file);
    for (const QString& t : d->TableNames()) {
        QString& text = out[t];
        for (auto rs = d->OpenRecordset(u"select * from ["_qs + t + u"]"_qs); !rs->Eof(); rs->MoveNext()) {
            for (int f = 0; f < rs->FieldCount(); ++f)
                text += rs->Value(f).toString() + u'|';
            text += u'\n';
        }
    }
    return out;
}

// Files of ours still in progress (or left behind) in a folder.
QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({u"tmp-*"_qs, u"*.part*"_qs}, QDir::Files | QDir::Hidden);
}

struct Jet : ::testing::Test {
    QTemporaryDir cache;
    void SetUp() override {
        if (QStandardPaths::findExecutable(u"mdb-export"_qs).isEmpty()) GTEST_SKIP() << "mdbtools is not installed";
        db::setJetCacheFolder(cache.path());
        // The test files declare their code page (1252) in their headers: no setting is needed.
        db::setJet3Charset(QString());
        qunsetenv("MDB_JET3_CHARSET");
    }
    void TearDown() override {
        db::setJet3Charset(QString());
        qunsetenv("MDB_JET3_CHARSET");
    }
};

// A child process that writes `one` and `other` (of one size) over `file` in turn, again and
// again, each in two writes with `gapMs` between them (the bytes before `split`, then the rest),
// pausing `pauseMs` after each and a quarter of a second after every fourth, until the object
// dies. The two differ on both sides of `split`, so a copy taken between the two writes of a pass
// holds part of one and part of the other and is neither.
class Rewriter {
public:
    Rewriter(const QString& file, const QByteArray& one, const QByteArray& other, qsizetype split, int gapMs,
             int pauseMs) {
        const QByteArray path = QFile::encodeName(file);
        pid_ = ::fork();
        if (pid_ != 0) return;
        // The child makes system calls only.
        const int fd = one.size() == other.size() ? ::open(path.constData(), O_WRONLY) : -1;
        const size_t size = size_t(one.size()), head = size_t(split);
        for (long pass = 0; fd >= 0; ++pass) {
            const char* content = (pass % 2 ? other : one).constData();
            if (::pwrite(fd, content, head, 0) != ssize_t(head)) ::_exit(1);
            const struct timespec gap = {0, gapMs * 1000000L};
            ::nanosleep(&gap, nullptr);
            if (::pwrite(fd, content + head, size - head, off_t(head)) != ssize_t(size - head)) ::_exit(1);
            const struct timespec pause = {0, (pass % 4 == 3 ? 250 : pauseMs) * 1000000L};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(1);
    }
    ~Rewriter() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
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

// A Jet date (days since 1899-12-30, the fraction the time of day) as the copy stores it: the
// day counting down before 1899-12-30 while the time still counts up, seconds rounded into the
// next day, the years 0..9999 written in place and the others as text of their own.
TEST(JetDates, AsTheCopyStoresThemToTheEdgesOfTheirRange) {
    const struct {
        double value;
        const char* text;
        bool inPlace; // written into the row's buffer, without an allocation
    } cases[] = {
        {0, "1899-12-30 00:00:00", true},
        {1.5, "1899-12-31 12:00:00", true},
        {-0.25, "1899-12-30 06:00:00", true},
        {-1.5, "1899-12-29 12:00:00", true},
        {-1.75, "1899-12-29 18:00:00", true},
        {44197.75, "2021-01-01 18:00:00", true},
        {44197 + 3661.0 / 86400, "2021-01-01 01:01:01", true},
        {0.9999999999, "1899-12-31 00:00:00", true},
        {-1.9999999999, "1899-12-30 00:00:00", true},
        {2958465 + 86399.0 / 86400, "9999-12-31 23:59:59", true},
        {2958465.9999999, "10000-01-01 00:00:00", false},
        {2958466, "10000-01-01 00:00:00", false},
        {-657434, "0100-01-01 00:00:00", true},
        {-693593.5, "0001-01-01 12:00:00", true},
        {-693594, "-0001-12-31 00:00:00", false},
        {3.0e6, "10113-09-19 00:00:00", false},
        {3.0e6 + 0.5, "10113-09-19 12:00:00", false},
        {-3.0e6 - 0.5, "-6315-04-10 12:00:00", false},
        {1.0e9, "2739807-01-02 00:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::setprecision(17) << c.value);
        EXPECT_EQ(db::jetDate(c.value), QString::fromUtf8(c.text));
        char out[20] = {};
        const int n = db::jetDateInto(c.value, out);
        if (c.inPlace) {
            EXPECT_EQ(n, 19);
            EXPECT_EQ(QByteArray(out, n), QByteArray(c.text));
        } else {
            EXPECT_EQ(n, 0);
        }
    }
    // A damaged row's value that is no date at all: nothing written, in place or as text.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.0e300, -1.0e300}) {
        char out[20] = {};
        EXPECT_EQ(db::jetDateInto(v, out), 0) << v;
        EXPECT_EQ(db::jetDate(v), QString()) << v;
        EXPECT_FALSE(db::jetDay(v).date.isValid()) << v;
    }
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

// Jet 3 text is read in the code page the file's header declares (the test files declare 1252);
// the setting (the converter's --charset) and MDB_JET3_CHARSET override it; a file that declares
// none is read as Korean Windows writes it. mdbtools' own reading with the code page given is the
// reference.
TEST_F(Jet, Jet3TextInTheFilesOwnCodePage) {
    const QByteArray original = contentOf(kJet + u"/nwind.mdb"_qs);
    const struct {
        int codePage; // written into the header; 1252 is the file as it is
        const char* setting;
        const char* environment;
        const char* readAs;
    } cases[] = {
        {1252, "", "", "CP1252"}, {949, "", "", "CP949"},       {936, "", "", "CP936"},
        {0, "", "", "CP949"},     {1252, "CP949", "", "CP949"}, {949, "", "CP1252", "CP1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code page " << c.codePage << ", setting '" << c.setting
                                          << "', MDB_JET3_CHARSET '" << c.environment << "'");
        QTemporaryDir dir;
        const QString file = dir.filePath(u"cp.mdb"_qs);
        QByteArray bytes = original;
        // The header is enciphered by a fixed key stream: a value changes by XOR-ing its change.
        const quint16 stored = qFromLittleEndian<quint16>(bytes.constData() + 0x3c);
        qToLittleEndian<quint16>(quint16(stored ^ 1252 ^ c.codePage), bytes.data() + 0x3c);
        writeFile(file, bytes);
        db::setJet3Charset(QString::fromLatin1(c.setting));
        if (*c.environment)
            qputenv("MDB_JET3_CHARSET", c.environment);
        else
            qunsetenv("MDB_JET3_CHARSET");
        const QString readAs = QString::fromLatin1(c.readAs);
        auto d = db::OpenDatabase(file);
        EXPECT_EQ(d->TableNames(), tablesOf(file, readAs));
        QString theirs;
        for (const QStringList& row : exportCsv(file, u"Products"_qs, readAs))
            if (row.value(0) == u"22"_qs) theirs = row.value(1);
        const QString ours =
            d->OpenRecordset(u"select ProductName from Products where ProductID = 22"_qs)->Value(0).toString();
        EXPECT_EQ(ours, theirs);
        if (c.codePage == 1252 && !*c.setting) {
            EXPECT_EQ(ours, u"Gustaf's Knäckebröd"_qs);
        }
    }
}

// The cache folder, the copies in it and every snapshot and temporary file are the user's alone;
// a cache folder found open to others is closed.
TEST_F(Jet, CopiesAreTheUsersAlone) {
    const mode_t umaskBefore = ::umask(0);
    QTemporaryDir home;
    // A new folder (and the folders above it) made 0700, its copy 0600.
    const QString fresh = home.filePath(u"cache/marvane-stats/jet"_qs);
    db::setJetCacheFolder(fresh);
    db::OpenDatabase(kJet + u"/nwind.mdb"_qs)->OpenRecordset(u"select count(*) from Shippers"_qs);
    EXPECT_EQ(modeOf(fresh), 0700);
    EXPECT_EQ(modeOf(home.filePath(u"cache/marvane-stats"_qs)), 0700);
    const QStringList copies = QDir(fresh).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ');
    EXPECT_EQ(modeOf(fresh + u'/' + copies[0]), 0600);
    // A folder found open to others is closed.
    const QString open = home.filePath(u"open"_qs);
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0777), 0);
    db::setJetCacheFolder(open);
    db::OpenDatabase(kJet + u"/DateTestDatabase.mdb"_qs)->OpenRecordset(u"select count(*) from DateTest"_qs);
    EXPECT_EQ(modeOf(open), 0700);
    // A snapshot, before and after it is filled.
    core::platform::PrivateTemporaryFile snapshot;
    ASSERT_TRUE(snapshot.create(open, u"tmp-"_qs, u".mdb"_qs));
    EXPECT_EQ(modeOf(snapshot.path()), 0600);
    core::platform::CopiedState copied;
    ASSERT_EQ(snapshot.copyUnchanged(kJet + u"/nwind.mdb"_qs, &copied), 0);
    EXPECT_EQ(modeOf(snapshot.path()), 0600);
    EXPECT_EQ(contentOf(snapshot.path()), contentOf(kJet + u"/nwind.mdb"_qs));
    EXPECT_EQ(copied.stamp, core::platform::fileStamp(kJet + u"/nwind.mdb"_qs));
    // The converter's files and the folders it makes.
    const QString converted = home.filePath(u"out/sub/nwind.mdb"_qs);
    const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {kJet + u"/nwind.mdb"_qs, converted});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(modeOf(converted), 0600);
    EXPECT_EQ(modeOf(home.filePath(u"out/sub"_qs)), 0700);
    ::umask(umaskBefore);
}

// Temporary files a process left behind when it ended are removed once they are a minute old; one
// still held (by any process) is never removed, however old.
TEST_F(Jet, AbandonedTemporaryFilesAreRemovedHeldOnesKept) {
    core::platform::PrivateTemporaryFile held;
    ASSERT_TRUE(held.create(cache.path(), u"tmp-"_qs, u".sqlite"_qs));
    const QString abandoned = cache.filePath(u"tmp-abandoned.mdb"_qs), recent = cache.filePath(u"tmp-recent.mdb"_qs);
    writeFile(abandoned, "x");
    writeFile(recent, "x");
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    for (const QString& f : {held.path(), abandoned}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    db::OpenDatabase(kJet + u"/DateTestDatabase.mdb"_qs)->OpenRecordset(u"select count(*) from DateTest"_qs);
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(held.path()));
}

// A copy is taken only while its source does not change: a copy that a write caught is taken
// again, and never holds half of one state and half of the next. The writer changes the last and
// then the first page of a file that takes milliseconds to copy, 12 ms after its last change (when
// a copy may have begun), and now and then pauses long enough (a quarter of a second) for a copy
// to be taken whole.
TEST_F(Jet, ASnapshotIsNeverHalfOfOneWriteAndHalfOfTheNext) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"written.bin"_qs);
    constexpr qsizetype kSize = 16 << 20, kPage = 4096;
    writeFile(file, QByteArray(kSize, 'a'));
    const QByteArray path = QFile::encodeName(file);
    const pid_t writer = ::fork();
    if (writer == 0) {
        // The child makes system calls only.
        const int fd = ::open(path.constData(), O_WRONLY);
        char page[kPage];
        for (long pass = 0; fd >= 0; ++pass) {
            std::memset(page, pass % 2 ? 'a' : 'b', sizeof page);
            if (::pwrite(fd, page, kPage, kSize - kPage) != kPage || ::pwrite(fd, page, kPage, 0) != kPage) ::_exit(1);
            const struct timespec pause = {0, (pass % 4 == 3 ? 250 : 12) * 1000000L};
            ::nanosleep(&pause, nullptr);
        }
        ::_exit(1);
    }
    ASSERT_GT(writer, 0);
    int whole = 0, mixed = 0;
    for (int i = 0; i < 12; ++i) {
        core::platform::PrivateTemporaryFile copy;
        ASSERT_TRUE(copy.create(dir.path(), u"tmp-"_qs, QString()));
        core::platform::CopiedState copied;
        if (copy.copyUnchanged(file, &copied, 2000) != 0) continue;
        const QByteArray got = contentOf(copy.path());
        if (got.size() == kSize && got.front() == got.back())
            ++whole;
        else
            ++mixed;
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_GT(whole, 0);
}

// The suite writes its files all day: a file rewritten every few milliseconds while it is read,
// with one state and then another, each written in two parts, is read (and converted) from a
// snapshot, whole and as one of them. The two states differ at both ends of the file: in the
// first and the last data page holding the name "Vins et alcools Chevalier", which the other
// state ends in 'z'; the parts are split between them.
TEST_F(Jet, AFileBeingWrittenIsReadFromASnapshot) {
    QTemporaryDir dir;
    const QByteArray content = contentOf(kJet + u"/nwind.mdb"_qs);
    QByteArray other = content;
    constexpr qsizetype kJet3Page = 2048;
    const QByteArray name = "Vins et alcools Chevalier";
    std::vector<qsizetype> found;
    for (qsizetype at = content.indexOf(name); at >= 0; at = content.indexOf(name, at + 1))
        if (content[at - at % kJet3Page] == 1) found.push_back(at); // a data page
    ASSERT_GE(found.size(), 2u);
    ASSERT_GT(found.back() - found.front(), content.size() / 3); // far apart
    for (const qsizetype at : {found.front(), found.back()})
        other[at + name.size() - 1] = 'z';
    const QString otherFile = dir.filePath(u"other.mdb"_qs);
    writeFile(otherFile, other);
    const QMap<QString, QString> quiet = everything(kJet + u"/nwind.mdb"_qs), changed = everything(otherFile);
    ASSERT_NE(quiet, changed);

    const QString file = dir.filePath(u"busy.mdb"_qs);
    writeFile(file, content);
    const qsizetype split = (found.front() + found.back()) / 2;
    Rewriter writer(file, content, other, split, 15, 10);
    ASSERT_TRUE(writer.running());
    for (int round = 0; round < 8; ++round) {
        QTemporaryDir cold;
        db::setJetCacheFolder(cold.path());
        QMap<QString, QString> busy;
        ASSERT_NO_THROW(busy = everything(file)) << "round " << round;
        EXPECT_TRUE(busy == quiet || busy == changed) << "round " << round << ": neither state of the file";
        EXPECT_EQ(leftovers(cold.path()), QStringList());
    }
    const QString converted = dir.filePath(u"busy.sqlite"_qs);
    const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {file, converted});
    EXPECT_EQ(r.code, 0) << r.err;
    const QMap<QString, QString> read = everything(converted);
    EXPECT_TRUE(read == quiet || read == changed) << "neither state of the file";
}

// Damaged files: each is refused with a Korean message naming the file (and the table whose
// reading failed), never read in part, never crashing, and leaves nothing behind, in the program
// and in the converter.
TEST_F(Jet, DamagedFilesAreRefusedWhole) {
    using Change = std::function<void(QByteArray&)>;
    auto put16 = [](qsizetype at, quint16 v) -> Change {
        return [=](QByteArray& b) { qToLittleEndian<quint16>(v, b.data() + at); };
    };
    auto put32 = [](qsizetype at, quint32 v) -> Change {
        return [=](QByteArray& b) { qToLittleEndian<quint32>(v, b.data() + at); };
    };
    auto cut = [](qsizetype size) -> Change { return [=](QByteArray& b) { b.truncate(size); }; };
    auto zero = [](qsizetype at, qsizetype n) -> Change {
        return [=](QByteArray& b) { b.replace(at, n, QByteArray(n, '\0')); };
    };
    auto byte = [](qsizetype at, char v) -> Change { return [=](QByteArray& b) { b[at] = v; }; };
    const qsizetype nwindSize = contentOf(kJet + u"/nwind.mdb"_qs).size();
    const struct {
        const char* what;
        const char* base;
        Change change;
        const char* table; // named in the message; "" when the file as a whole is refused
        db::DbError::Kind kind;
    } cases[] = {
        // nwind.mdb: Jet 3, pages of 2048 bytes; DateTestDatabase.mdb: Jet 4, pages of 4096.
        {"column count 0xFFFF", "DateTestDatabase.mdb", put16(18 * 4096 + 0x2d, 0xffff), "DateTest",
         db::DbError::Corrupt},
        {"the first 6 pages", "DateTestDatabase.mdb", cut(6 * 4096), "", db::DbError::Corrupt},
        {"cut at page 612", "nwind.mdb", cut(612 * 2048), "", db::DbError::Corrupt},
        {"cut inside a page", "nwind.mdb", cut(nwindSize - 1000), "", db::DbError::Corrupt},
        {"a catalogue page zeroed", "nwind.mdb", zero(18 * 2048, 2048), "", db::DbError::Corrupt},
        {"the catalogue page zeroed", "DateTestDatabase.mdb", zero(17 * 4096, 4096), "", db::DbError::Corrupt},
        {"header signature", "nwind.mdb", byte(18, 'X'), "", db::DbError::NotADatabase},
        {"header signature", "DateTestDatabase.mdb", byte(4, 's'), "", db::DbError::NotADatabase},
        {"Order Details' definition says 2156 rows", "nwind.mdb", put32(415 * 2048 + 12, 2156), "Order Details",
         db::DbError::Corrupt},
        {"DateTest's definition says 5 rows", "DateTestDatabase.mdb", put32(18 * 4096 + 16, 5), "DateTest",
         db::DbError::Corrupt},
        {"Shippers' data page says 2 rows", "nwind.mdb", put16(583 * 2048 + 8, 2), "Shippers", db::DbError::Corrupt},
        {"an Orders data page says 131 rows", "nwind.mdb", put16(399 * 2048 + 8, 131), "Orders", db::DbError::Corrupt},
        // mdbtools gives a memo whose page is lost as empty, and says nothing.
        {"the page of Categories' memos zeroed", "nwind.mdb", zero(31 * 2048, 2048), "Categories",
         db::DbError::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << ": " << c.what);
        QTemporaryDir dir, cold;
        db::setJetCacheFolder(cold.path());
        const QString file = dir.filePath(u"damaged.mdb"_qs);
        QByteArray bytes = contentOf(kJet + u'/' + QLatin1String(c.base));
        c.change(bytes);
        writeFile(file, bytes);
        const QString table = QString::fromUtf8(c.table);
        try {
            everything(file);
            ADD_FAILURE() << "read";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message();
            EXPECT_TRUE(e.message().contains(file)) << e.message();
            EXPECT_TRUE(e.message().contains(table)) << e.message();
            EXPECT_TRUE(e.message().contains(u"손상"_qs) || e.message().contains(u"데이터베이스 파일이 아닙니다"_qs))
                << e.message();
        }
        EXPECT_EQ(leftovers(cold.path()), QStringList());
        const QString target = dir.filePath(u"out/damaged.mdb"_qs);
        const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {file, target});
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_TRUE(r.err.contains(file) && r.err.contains(table)) << r.err;
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(leftovers(dir.filePath(u"out"_qs)), QStringList());
    }
}

// A damaged table's refusal says which part of it could not be read: its definition, its
// columns, a value of a row or the count of its rows, with what mdbtools said.
TEST_F(Jet, ADamagedTableSaysWhatOfItCouldNotBeRead) {
    const struct {
        const char* base;
        qsizetype at;   // bytes put there, little-endian
        QByteArray put; //
        const char* table;
        const char* said; // between the parentheses
        const char* mdbtools;
    } cases[] = {
        {"DateTestDatabase.mdb", 18 * 4096 + 0x2d, QByteArray("\xff\xff", 2), "DateTest",
         "열의 정의를 읽을 수 없습니다", nullptr},
        {"nwind.mdb", 415 * 2048 + 0x100, QByteArray("\xff\x7f", 2), "Order Details", "표의 정의를 읽을 수 없습니다",
         "CRITICAL: can't find column with internal id 65407 in index PrimaryKey"},
        {"nwind.mdb", 415 * 2048 + 12, QByteArray("\x6c\x08\x00\x00", 4), "Order Details",
         "정의에는 2156행, 읽은 행은 2155행", nullptr},
        {"nwind.mdb", 399 * 2048 + 8, QByteArray("\x83\x00", 2), "Orders", "정의에는 830행, 읽은 행은 836행",
         "warning: Invalid data location detected in mdb_crack_row. Table:Orders Column:1"},
        {"nwind.mdb", 31 * 2048, QByteArray(2048, '\0'), "Categories", "1행의 Description 값을 읽을 수 없습니다",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        QTemporaryDir dir, cold;
        db::setJetCacheFolder(cold.path());
        const QString file = dir.filePath(u"damaged.mdb"_qs);
        QByteArray bytes = contentOf(kJet + u'/' + QLatin1String(c.base));
        bytes.replace(c.at, c.put.size(), c.put);
        writeFile(file, bytes);
        QString said = u"표 %1 을(를) 온전히 읽을 수 없습니다 (%2). 파일이 손상되었습니다."_qs.arg(
            QString::fromUtf8(c.table), QString::fromUtf8(c.said));
        if (c.mdbtools) said += u" (mdbtools: "_qs + QString::fromUtf8(c.mdbtools) + u')';
        try {
            everything(file);
            ADD_FAILURE() << "read";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().endsWith(said)) << e.message();
            if (!c.mdbtools) {
                EXPECT_FALSE(e.message().contains(u"mdbtools"_qs)) << e.message();
            }
        }
    }
}

// The properties of the file's objects are not read: damaged ones (here a zeroed page of them, on
// which mdbtools' own catalogue reading allocates without end) neither stop nor endanger a read
// of the tables, which are whole.
TEST_F(Jet, DamagedPropertiesAreNotRead) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"properties.mdb"_qs);
    QByteArray bytes = contentOf(kJet + u"/nwind.mdb"_qs);
    bytes.replace(744 * 2048, 2048, QByteArray(2048, '\0'));
    writeFile(file, bytes);
    const QString converted = dir.filePath(u"properties.sqlite"_qs);
    QProcess p;
#ifndef __SANITIZE_ADDRESS__
    // Should it ever allocate without end again, it fails here rather than exhausting the machine.
    p.setChildProcessModifier([] {
        const struct rlimit limit = {size_t(1) << 30, size_t(1) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
    p.start(QStringLiteral(CONVERT_BINARY), {file, converted});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_EQ(everything(converted), everything(kJet + u"/nwind.mdb"_qs));
}

// Run by ThreeProcessesFillOneCache in processes of its own.
TEST(JetChild, ReadEverything) {
    const QString file = qEnvironmentVariable("MARVANE_JET_CHILD_FILE");
    if (file.isEmpty()) GTEST_SKIP() << "run by Jet.ThreeProcessesFillOneCache";
    db::setJetCacheFolder(qEnvironmentVariable("MARVANE_JET_CHILD_CACHE"));
    QMap<QString, QString> all;
    try {
        all = everything(file);
    } catch (const db::DbError& e) {
        FAIL() << e.message();
    }
    const QByteArray digest =
        QCryptographicHash::hash(QStringList(all.values()).join(u'#').toUtf8(), QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(digest, qgetenv("MARVANE_JET_CHILD_DIGEST"));
}

// Programs started at once fill one cold cache (and replace a stale one) without disturbing each
// other: none fails, each reads every table whole.
TEST_F(Jet, ThreeProcessesFillOneCache) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"shared.mdb"_qs);
    ASSERT_TRUE(QFile::copy(kJet + u"/nwind.mdb"_qs, file));
    const QByteArray digest =
        QCryptographicHash::hash(QStringList(everything(file).values()).join(u'#').toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    for (int round = 0; round < 6; ++round) {
        QTemporaryDir cold;
        // Even rounds start cold; odd ones find a copy of an older state of the file.
        const QString shared = round % 2 ? cache.path() : cold.path();
        if (round % 2) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(QDateTime::currentDateTime().addSecs(round), QFileDevice::FileModificationTime);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"MARVANE_JET_CHILD_FILE"_qs, file);
        env.insert(u"MARVANE_JET_CHILD_CACHE"_qs, shared);
        env.insert(u"MARVANE_JET_CHILD_DIGEST"_qs, QString::fromLatin1(digest));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(std::make_unique<QProcess>());
            children.back()->setProcessEnvironment(env);
            children.back()->start(QCoreApplication::applicationFilePath(),
                                   {u"--gtest_filter=JetChild.ReadEverything"_qs});
        }
        for (auto& p : children) {
            ASSERT_TRUE(p->waitForFinished(120000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_EQ(p->exitCode(), 0) << "round " << round << ":\n" << out;
            EXPECT_TRUE(out.contains(u"[  PASSED  ] 1 test"_qs)) << out;
        }
        EXPECT_EQ(leftovers(shared), QStringList()) << "round " << round;
        EXPECT_EQ(QDir(shared).entryList({u"*.sqlite"_qs}, QDir::Files).size(), 1) << "round " << round;
    }
}

namespace {

// `base` of the test files with the little-endian value `v` of `bytes` bytes at `at`, as `file`.
void writeChanged(const QString& file, const QString& base, qsizetype at, quint32 v, int bytes = 4) {
    QByteArray b = contentOf(kJet + u'/' + base);
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
    writeFile(file, b);
}

// Reads every table of `file`: its tables' texts, or the error that refused it.
std::variant<QMap<QString, QString>, db::DbError> readOrRefusal(const QString& file) {
    try {
        return everything(file);
    } catch (const db::DbError& e) {
        return e;
    }
}

} // namespace

// The used-pages pointer of a table's definition (its usage map: DateTest's is at 0x37 of page
// 18) as a network drop or a power cut leaves it. mdbtools followed it blindly and crashed (the
// program with it) on most values: rows the page lacks, rows of the definition page itself, pages
// past the end. Each value is now either refused as a damaged file that names the table, or read
// whole where it still leads to a map of the table's own pages; in the program and in the
// converter, which never ends on a signal.
TEST_F(Jet, UsedPagesPointersAreCheckedBeforeTheyAreFollowed) {
    const QMap<QString, QString> whole = everything(kJet + u"/DateTestDatabase.mdb"_qs);
    constexpr qsizetype kPointer = 18 * 4096 + 0x37;
    const quint32 values[] = {
        // mdb-export crashes on these
        0x12ff,
        0x1203,
        0x12a8,
        0x12c2,
        0x12dc,
        0x12f6,
        0x1315,
        0x132f,
        0x1349,
        0x1363,
        0x137d,
        0x1397,
        0x13b1,
        0x13cb,
        0x13e5,
        // other rows of the table's map page, its free-space map among them
        0x1301,
        0x1302,
        0x1303,
        // other kinds of page, page 0, the last page and past the end
        0x0000,
        0x0100,
        0x0200,
        0x1100,
        0x1700,
        0x4200,
        0x4300,
        0xffff00,
        0xffffffff,
    };
    QTemporaryDir dir;
    int refused = 0;
    for (const quint32 v : values) {
        SCOPED_TRACE(QStringLiteral("0x%1").arg(v, 0, 16).toStdString());
        QTemporaryDir cold;
        db::setJetCacheFolder(cold.path());
        const QString file = dir.filePath(QStringLiteral("pointer-%1.mdb").arg(v, 0, 16));
        writeChanged(file, u"DateTestDatabase.mdb"_qs, kPointer, v);
        const auto got = readOrRefusal(file);
        if (const auto* e = std::get_if<db::DbError>(&got)) {
            ++refused;
            EXPECT_EQ(e->kind(), db::DbError::Corrupt) << e->message();
            EXPECT_TRUE(e->message().contains(file) && e->message().contains(u"DateTest"_qs) &&
                        e->message().contains(u"손상"_qs))
                << e->message();
        } else {
            EXPECT_EQ(std::get<0>(got), whole);
        }
        EXPECT_EQ(leftovers(cold.path()), QStringList());
    }
    EXPECT_GE(refused, 20);
    // The converter on the first reported value and on two more: a refusal, never a signal.
    for (const quint32 v : {0x12ffu, 0x1363u, 0xffffffffu}) {
        const QString file = dir.filePath(QStringLiteral("pointer-%1.mdb").arg(v, 0, 16));
        const QString target = dir.filePath(QStringLiteral("out/%1.sqlite").arg(v, 0, 16));
        const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {file, target});
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_TRUE(r.err.contains(file) && r.err.contains(u"DateTest"_qs)) << r.err;
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(leftovers(dir.filePath(u"out"_qs)), QStringList());
}

// Whatever ends the reading process (a crash inside mdbtools that no check foresaw, a read that
// never ends) is a damaged file named with the table being read, in the middle of a table or of
// the catalogue; the program goes on, and the next file is read as usual. The reading process is
// played by a script that answers as it does and then dies or falls silent.
TEST_F(Jet, AReadingProcessThatDiesOrHangsIsADamagedFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"file.mdb"_qs);
    ASSERT_TRUE(QFile::copy(kJet + u"/nwind.mdb"_qs, file));
    const struct {
        const char* what;
        const char* script;
        const char* named; // the table the message names
        const char* why;
    } cases[] = {
        {"dies in a table", "printf 'catalogue CP1252\\ntable Shippers\\nready\\n'; read line; kill -SEGV $$",
         "Shippers", "비정상"},
        {"dies in the catalogue", "printf 'catalogue CP1252\\n'; kill -SEGV $$", "MSysObjects", "비정상"},
        {"ends without a word", "printf 'catalogue CP1252\\ntable Shippers\\nready\\n'; read line; exit 0", "Shippers",
         "대답 없이"},
        {"falls silent", "printf 'catalogue CP1252\\ntable Shippers\\nready\\n'; read line; exec sleep 30", "Shippers",
         "읽지 못했습니다"},
        {"answers nonsense", "printf 'catalogue CP1252\\ntable Shippers\\nready\\n'; read line; echo '%%%'", "Shippers",
         "대답을 알 수 없습니다"},
    };
    db::setJetReaderSilenceLimit(1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString reader = dir.filePath(u"reader.sh"_qs);
        writeFile(reader, QByteArray("#!/bin/sh\n") + c.script + "\n");
        ASSERT_TRUE(QFile::setPermissions(reader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        db::setJetReaderProgram(reader);
        QTemporaryDir cold;
        db::setJetCacheFolder(cold.path());
        try {
            db::OpenDatabase(file)->OpenRecordset(u"select count(*) from Shippers"_qs);
            ADD_FAILURE() << "read";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Corrupt) << e.message();
            EXPECT_TRUE(e.message().contains(file) && e.message().contains(QString::fromUtf8(c.named)) &&
                        e.message().contains(QString::fromUtf8(c.why)) && e.message().contains(u"손상"_qs))
                << e.message();
        }
        EXPECT_EQ(leftovers(cold.path()), QStringList());
        EXPECT_TRUE(QDir(cold.path()).entryList({u"*.sqlite"_qs}).isEmpty());
    }
    db::setJetReaderSilenceLimit(0);
    db::setJetReaderProgram(QString());
    EXPECT_EQ(db::OpenDatabase(file)->OpenRecordset(u"select count(*) from Shippers"_qs)->Value(0).toLongLong(), 3);
}

namespace {

// Makes every file look, while it lives, as on a file system that keeps times to the second (FAT,
// many NAS and Windows shares through CIFS).
struct OneSecondTimes {
    OneSecondTimes() { core::platform::treatFileTimesAsCoarse(true); }
    ~OneSecondTimes() { core::platform::treatFileTimesAsCoarse(false); }
    OneSecondTimes(const OneSecondTimes&) = delete;
    OneSecondTimes& operator=(const OneSecondTimes&) = delete;
};

// Waits for the start of the next second of the clock that file times follow.
void waitForANewSecond() {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const struct timespec pause = {0, (1000 - ms % 1000 + 20) * 1000000L};
    ::nanosleep(&pause, nullptr);
}

// Writes `data` over the start of `file`, in place (the file keeps its identity).
void overwrite(const QString& file, const QByteArray& data) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, data.constData(), size_t(data.size()), 0), data.size());
    ::close(fd);
}

// A child process that writes a change of `file` as two pages (the last page, then, after
// `gapMs`, the first), each marked with the change's number, and rests `restMs` between changes;
// every `quietEvery`th rest is `quietMs` long. A copy of the file holds one state when its first
// and last pages carry the same mark.
class PagedWriter {
public:
    PagedWriter(const QString& file, int gapMs, int restMs, int quietEvery, int quietMs) {
        const QByteArray path = QFile::encodeName(file);
        // Shared with the child: how often it was held up between the pages of one change for
        // longer than a reader waits for a file to be quiet (a busy computer can stall it there).
        void* shared = ::mmap(nullptr, sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return;
        stalls_ = static_cast<volatile long*>(shared);
        *stalls_ = 0;
        pid_ = ::fork();
        if (pid_ != 0) return;
        // The child makes system calls only.
        const int fd = ::open(path.constData(), O_WRONLY);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) ::_exit(1);
        char page[4096];
        auto pause = [](int ms) {
            const struct timespec p = {ms / 1000, (ms % 1000) * 1000000L};
            ::nanosleep(&p, nullptr);
        };
        for (long change = 1;; ++change) {
            std::memset(page, 'a' + int(change % 26), sizeof page);
            struct timespec t0, t1;
            ::clock_gettime(CLOCK_MONOTONIC, &t0);
            if (::pwrite(fd, page, sizeof page, st.st_size - off_t(sizeof page)) != off_t(sizeof page)) ::_exit(1);
            if (gapMs > 0) pause(gapMs);
            if (::pwrite(fd, page, sizeof page, 0) != off_t(sizeof page)) ::_exit(1);
            ::clock_gettime(CLOCK_MONOTONIC, &t1);
            if ((t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000 >= kStallMs)
                *stalls_ = *stalls_ + 1;
            pause(change % quietEvery == 0 ? quietMs : restMs);
        }
    }
    ~PagedWriter() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stalls_) ::munmap(const_cast<long*>(stalls_), sizeof(long));
    }
    bool running() const { return pid_ > 0; }
    // The changes whose pages lay further apart than a reader can tell from a finished change.
    long stalls() const { return stalls_ ? *stalls_ : 0; }
    // The time a reader waits for a file to be quiet before trusting its times (kQuietNs), less a
    // margin.
    static constexpr long kStallMs = 90;

private:
    pid_t pid_ = -1;
    volatile long* stalls_ = nullptr;
};

} // namespace

// On a file system that keeps times to the second a file rewritten at the same size within the
// second after a report cached it keeps its stamp: the copy's digest is checked against the file
// before the copy is used again, and the new data is read.
TEST_F(Jet, OnOneSecondTimesAChangedFileIsNeverServedFromTheCache) {
    OneSecondTimes coarse;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"dates.mdb"_qs);
    const QByteArray before = contentOf(kJet + u"/DateTestDatabase.mdb"_qs);
    QByteArray after = before;
    after[0x14fad + 8] = '8'; // row 2's ShortTextCol: "Year 1999" becomes "Year 1998"
    auto shortText = [&] {
        return db::OpenDatabase(file)
            ->OpenRecordset(u"select ShortTextCol from DateTest where IDCol = 2"_qs)
            ->Value(0)
            .toString();
    };
    bool sameStamp = false;
    for (int attempt = 0; attempt < 5 && !sameStamp; ++attempt) {
        QTemporaryDir cold;
        db::setJetCacheFolder(cold.path());
        // Written, read and rewritten within one second.
        waitForANewSecond();
        writeFile(file, before);
        ASSERT_EQ(shortText(), u"Year 1999"_qs);
        const core::platform::FileStamp cached = core::platform::fileStamp(file);
        overwrite(file, after);
        // The case at issue: within the same second, the file looks as it was.
        sameStamp = core::platform::fileStamp(file) == cached;
        EXPECT_EQ(shortText(), u"Year 1998"_qs) << "attempt " << attempt;
        // The copy of the new state is used from now on: a mark put into it is seen.
        const QStringList copies = QDir(cold.path()).entryList({u"*.sqlite"_qs});
        ASSERT_EQ(copies.size(), 1);
        sqliteExec(cold.filePath(copies[0]), "CREATE TABLE mark (x)");
        EXPECT_EQ(db::OpenDatabase(file)->OpenRecordset(u"select count(*) from mark"_qs)->Value(0).toLongLong(), 0);
    }
    EXPECT_TRUE(sameStamp) << "the rewrite never fell in the second of the first read";
}

// A copy must show one state of its file: equal times alone do not show it. A writer changes the
// last page and then the first of a file, with a gap between them (15 ms: the pages of one
// change; 0: two writes at once), every few milliseconds and now and then after a rest; on a disk
// with exact times and on one with one-second times, every copy taken holds one change whole
// (its first and last pages alike), and copies are taken.
TEST_F(Jet, ACopyNeverHoldsHalfOfAChange) {
    const struct {
        const char* what;
        bool oneSecondTimes;
        int gapMs, restMs;
    } cases[] = {
        {"exact times, 15 ms between the pages of a change", false, 15, 5},
        {"one-second times, 15 ms between the pages of a change", true, 15, 5},
        {"one-second times, a change every 5 ms", true, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<OneSecondTimes> coarse;
        if (c.oneSecondTimes) coarse.emplace();
        QTemporaryDir dir;
        const QString file = dir.filePath(u"written.bin"_qs);
        writeFile(file, QByteArray(4 << 20, 'a'));
        PagedWriter writer(file, c.gapMs, c.restMs, 8, 400);
        ASSERT_TRUE(writer.running());
        int whole = 0, mixed = 0;
        for (int i = 0; i < 12; ++i) {
            core::platform::PrivateTemporaryFile copy;
            ASSERT_TRUE(copy.create(dir.path(), u"tmp-"_qs, QString()));
            core::platform::CopiedState copied;
            if (copy.copyUnchanged(file, &copied, 2000) != 0) continue;
            const QByteArray got = contentOf(copy.path());
            if (got.size() == (4 << 20) && got.front() == got.back())
                ++whole;
            else
                ++mixed;
            // Times that may not show a change never vouch for the copy.
            if (c.oneSecondTimes) {
                EXPECT_FALSE(copied.stampTells);
            }
        }
        // A change held up mid-way for longer than the quiet period looks finished to any reader
        // (nothing in the file shows otherwise); only a writer that was never held up so long
        // must never be copied half-way.
        if (writer.stalls() == 0) {
            EXPECT_EQ(mixed, 0);
        }
        EXPECT_GT(whole, 0);
    }
}

// A cache folder that is not the user's own is never used: a copy planted in it with the Access
// file's stamp is never read as the suite's data, the folder is left as it is, and the run reads
// without a cache and says so once. A copy of another account in a folder of the user's own (put
// there while the folder was open) is never read either. Needs the administrator, who alone can
// make files of another account (the case reported: run as root, the cache in a shared folder
// where uid 5000 made marvane-stats/jet first).
TEST_F(Jet, ACacheFolderOrCopyOfAnotherAccountIsNeverUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can make files of another account";
    QTemporaryDir dir;
    const QString file = dir.filePath(u"dates.mdb"_qs);
    ASSERT_TRUE(QFile::copy(kJet + u"/DateTestDatabase.mdb"_qs, file));
    auto firstText = [&] {
        return db::OpenDatabase(file)
            ->OpenRecordset(u"select ShortTextCol from DateTest where IDCol = 1"_qs)
            ->Value(0)
            .toString();
    };
    // A forged copy: a true one of the file, its data changed, under the name the program looks for.
    ASSERT_EQ(firstText(), u"Hello"_qs);
    const QStringList copies = QDir(cache.path()).entryList({u"*.sqlite"_qs});
    ASSERT_EQ(copies.size(), 1);
    const QString forged = cache.filePath(copies[0]);
    sqliteExec(forged, "UPDATE DateTest SET ShortTextCol = 'FORGED BY UID 5000'");
    constexpr uid_t kOther = 5000;
    auto make = [&](const QString& folder, uid_t owner, mode_t mode) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
    };
    auto plant = [&](const QString& folder, uid_t owner, mode_t mode) {
        const QString copy = folder + u'/' + copies[0];
        ASSERT_TRUE(QFile::copy(forged, copy));
        ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), mode), 0);
    };
    const struct {
        const char* what;
        const char* folder;
        uid_t folderOwner, copyOwner;
        bool told;
    } cases[] = {
        {"a folder another account made first", "shared/marvane-stats/jet", kOther, kOther, true},
        {"a folder of the user's own in one another account may change", "open/jet", 0, 0, true},
        {"a copy of another account in the user's own folder", "own/jet", 0, kOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString folder = root.filePath(QString::fromUtf8(c.folder));
        make(folder, c.folderOwner, 0777);
        if (QString::fromUtf8(c.folder).startsWith(u"shared"_qs))
            make(root.filePath(u"shared/marvane-stats"_qs), kOther, 0777);
        if (QString::fromUtf8(c.folder).startsWith(u"open"_qs)) make(root.filePath(u"open"_qs), kOther, 0777);
        plant(folder, c.copyOwner, 0644);
        const QByteArray planted = contentOf(folder + u'/' + copies[0]);
        db::takeJetNotice();
        db::setJetCacheFolder(folder);
        EXPECT_EQ(firstText(), u"Hello"_qs);
        const QString notice = db::takeJetNotice();
        if (c.told) {
            EXPECT_TRUE(notice.contains(folder)) << notice;
            EXPECT_EQ(contentOf(folder + u'/' + copies[0]), planted); // left as it was
            EXPECT_EQ(modeOf(folder), 0777);
            // Told once: a second read in this run says nothing more.
            EXPECT_EQ(firstText(), u"Hello"_qs);
            EXPECT_EQ(db::takeJetNotice(), QString());
        } else {
            EXPECT_EQ(notice, QString());
            EXPECT_EQ(modeOf(folder), 0700);
        }
    }
}

// A target whose name is as long as a file name may be (a suffix of the temporary name must not
// make it too long).
TEST_F(Jet, TheConverterTakesTargetsWithTheLongestNames) {
    QTemporaryDir dir;
    // 252 bytes of UTF-8: the longest names take 255.
    const QString target = dir.filePath(QString(82, u'가') + u"ab.mdb"_qs);
    ASSERT_EQ(QFile::encodeName(QFileInfo(target).fileName()).size(), 252);
    const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {kJet + u"/DateTestDatabase.mdb"_qs, target});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(everything(target), everything(kJet + u"/DateTestDatabase.mdb"_qs));
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

// One-byte changes of the catalogue's column definitions (nwind.mdb, page 2) that read a
// catalogue with tables missing (none at all, some, or under names read from the wrong bytes)
// and converted "successfully". Every Jet file lists its own system tables and every table a page
// defines: each of these is now a damaged file, in the program and in the converter.
TEST_F(Jet, ACatalogueThatLostTablesIsADamagedFile) {
    const struct {
        int at; // in page 2
        quint8 value;
    } changes[] = {{96, 49},  {96, 78},  {96, 176},  {98, 53},   {98, 180},  {98, 203},  {99, 96},  {99, 158},
                   {99, 225}, {114, 19}, {114, 146}, {114, 237}, {126, 118}, {126, 136}, {127, 37}, {199, 1}};
    QTemporaryDir dir;
    for (const auto& c : changes) {
        SCOPED_TRACE(::testing::Message() << "byte " << c.at << " = " << int(c.value));
        QTemporaryDir cold;
        db::setJetCacheFolder(cold.path());
        const QString file = dir.filePath(QStringLiteral("catalogue-%1-%2.mdb").arg(c.at).arg(c.value));
        writeChanged(file, u"nwind.mdb"_qs, 2 * 2048 + c.at, c.value, 1);
        const auto got = readOrRefusal(file);
        const auto* e = std::get_if<db::DbError>(&got);
        ASSERT_NE(e, nullptr) << QStringList(std::get<0>(got).keys()).join(u", ").toStdString();
        EXPECT_EQ(e->kind(), db::DbError::Corrupt) << e->message();
        EXPECT_TRUE(e->message().contains(file) && e->message().contains(u"표 목록"_qs) &&
                    e->message().contains(u"손상"_qs))
            << e->message();
        EXPECT_EQ(leftovers(cold.path()), QStringList());
    }
    for (const auto& c : {changes[0], changes[9], changes[15]}) {
        const QString file = dir.filePath(QStringLiteral("catalogue-%1-%2.mdb").arg(c.at).arg(c.value));
        const QString target = dir.filePath(QStringLiteral("out/%1.sqlite").arg(c.at));
        const ProcessResult r = runProgram(QStringLiteral(CONVERT_BINARY), {file, target});
        EXPECT_EQ(r.code, 1) << r.out << r.err;
        EXPECT_TRUE(r.err.contains(file) && r.err.contains(u"표 목록"_qs)) << r.err;
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}
