// Opening the suite's files: bad files give clear errors naming the file, locks and
// interrupted writes of the suite are reported, read-only means read-only.

#include "core/database/database.h"
#include "testsupport.h"

#include <QThread>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace db;

namespace {

QString makeDb(const QTemporaryDir& dir, const QString& name = u"p.mdb"_qs) {
    const QString f = dir.filePath(name);
    sqliteExec(f, "CREATE TABLE person (code TEXT COLLATE NOCASE, nm TEXT, gb5 INTEGER);"
                  "CREATE INDEX code ON person (code);"
                  "INSERT INTO person VALUES ('100001', '김철수', 3);"
                  "INSERT INTO person VALUES ('ab12', '이영희', 0);");
    return f;
}

DbError::Kind openError(const QString& path, QString* message = nullptr) {
    try {
        auto d = OpenDatabase(path);
        d->OpenRecordset(u"select * from person"_qs);
    } catch (const DbError& e) {
        if (message) *message = e.message();
        return e.kind();
    }
    return DbError::Other;
}

// Tells when a connection of this process goes to sleep waiting for a lock: while it lives, the
// default SQLite file system is one that counts the sleeps of the busy handlers and passes them on.
class LockWaits {
public:
    LockWaits() {
        real_ = sqlite3_vfs_find(nullptr);
        sleeps_ = 0;
        watching_ = *real_;
        watching_.zName = "lock-waits";
        watching_.pNext = nullptr;
        watching_.xSleep = [](sqlite3_vfs*, int us) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++sleeps_;
            }
            woke_.notify_all();
            return real_->xSleep(real_, us);
        };
        sqlite3_vfs_register(&watching_, 1);
    }
    ~LockWaits() {
        sqlite3_vfs_unregister(&watching_);
        sqlite3_vfs_register(real_, 1);
    }
    LockWaits(const LockWaits&) = delete;
    LockWaits& operator=(const LockWaits&) = delete;
    // Waits until some connection waits for a lock; false when none did for half a minute.
    bool awaitFirst() {
        std::unique_lock<std::mutex> lock(mutex_);
        return woke_.wait_for(lock, std::chrono::seconds(30), [] { return sleeps_ > 0; });
    }

private:
    static inline sqlite3_vfs* real_ = nullptr;
    static inline std::mutex mutex_;
    static inline std::condition_variable woke_;
    static inline int sleeps_ = 0;
    static inline sqlite3_vfs watching_{}; // outlives any connection still bound to it
};

} // namespace

TEST(OpenDatabase, BadFilesGiveErrorsNamingTheFile) {
    QTemporaryDir dir;
    const QString text = dir.filePath(u"text.mdb"_qs);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QByteArray(4096, 'x'));
    t.close();

    const QString good = makeDb(dir);
    // 10,000 more rows in one statement: a file of many pages, cut in the middle below.
    sqliteExec(good, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                     "INSERT INTO person SELECT code, nm, gb5 FROM person, n");
    const QString cut = dir.filePath(u"cut.mdb"_qs);
    QFile::copy(good, cut);
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    c.resize(c.size() / 2);
    c.close();

    // A journal that is a folder: the database cannot be opened safely.
    const QString journaled = makeDb(dir, u"j.mdb"_qs);
    QDir().mkpath(journaled + u"-journal"_qs);

    const QString empty = dir.filePath(u"empty.mdb"_qs);
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();

    struct Case {
        QString path;
        DbError::Kind kind;
    } cases[] = {
        {text, DbError::NotADatabase},  {cut, DbError::Corrupt},
        {empty, DbError::NotADatabase}, {dir.filePath(u"missing.mdb"_qs), DbError::Missing},
        {journaled, DbError::Other},
    };
    for (const Case& k : cases) {
        QString message;
        EXPECT_EQ(openError(k.path, &message), k.kind) << k.path;
        EXPECT_TRUE(message.contains(QFileInfo(k.path).fileName())) << message;
    }
    // A damaged Access (Jet) file of the suite is named as such.
    const QString jet = dir.filePath(u"person.mdb"_qs);
    QFile j(jet);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray("\0\x01\0\0Standard Jet DB\0", 20) + QByteArray(4076, '\0'));
    j.close();
    QString jetMessage;
    EXPECT_EQ(openError(jet, &jetMessage), DbError::Corrupt);
    EXPECT_TRUE(jetMessage.contains(u"Access"_qs) && jetMessage.contains(u"person.mdb"_qs)) << jetMessage;
    QString message;
    openError(journaled, &message);
    EXPECT_TRUE(message.contains(u"j.mdb-journal"_qs) && message.contains(u"폴더"_qs)) << message;
}

TEST(OpenDatabase, ReadOnlyRefusesWritesAndChangesNothing) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    const QByteArray before = [&] {
        QFile x(f);
        x.open(QIODevice::ReadOnly);
        return x.readAll();
    }();
    auto d = OpenDatabase(f);
    auto rs = d->OpenRecordset(u"person"_qs, dbOpenTable);
    EXPECT_THROW(rs->AddNew(), DbError);
    auto dyn = d->OpenRecordset(u"select * from person"_qs);
    EXPECT_THROW(dyn->Edit(), DbError);
    d->Close();
    QFile x(f);
    x.open(QIODevice::ReadOnly);
    EXPECT_EQ(x.readAll(), before);
}

TEST(OpenDatabase, LockedBySuiteWaitsThenSaysSo) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    sqlite3* suite = nullptr;
    sqlite3_open(QFile::encodeName(f).constData(), &suite);
    sqlite3_exec(suite, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    setBusyTimeout(200);
    QString message;
    EXPECT_EQ(openError(f, &message), DbError::Locked);
    EXPECT_TRUE(message.contains(u"p.mdb"_qs));
    sqlite3_exec(suite, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(suite);
    EXPECT_NO_THROW(OpenDatabase(f));
    setBusyTimeout(5000);
}

TEST(OpenDatabase, InterruptedSuiteWriteIsReportedNotReadAround) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    for (int i = 0; i < 10; ++i)
        sqliteExec(f, "INSERT INTO person SELECT code, nm || '가나다라마바사아자차카타파하', gb5 FROM person");
    // A writer that dies in the middle of its transaction leaves a hot journal.
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(f).constData(), &h);
        sqlite3_exec(h, "PRAGMA cache_size = 1; BEGIN; UPDATE person SET nm = nm || 'x';", nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFileInfo::exists(f + u"-journal"_qs));
    QString message;
    EXPECT_EQ(openError(f, &message), DbError::SuiteWriting) << message;
    EXPECT_TRUE(message.contains(u"p.mdb"_qs));
}

TEST(OpenDatabase, ExclusiveOpenKeepsOtherWritersOut) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    auto mine = OpenDatabase(f, true, false);
    sqlite3* other = nullptr;
    sqlite3_open(QFile::encodeName(f).constData(), &other);
    sqlite3_busy_timeout(other, 100);
    EXPECT_NE(sqlite3_exec(other, "INSERT INTO person VALUES ('x', 'y', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    mine->Close();
    mine.reset();
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO person VALUES ('x', 'y', 1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// An exclusive open that meets a writer half-way (its change made, its commit to come) waits
// without holding anything the writer needs: the writer commits, and the open follows.
TEST(OpenDatabase, ExclusiveOpenLetsAWriterHalfWayFinish) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    sqlite3* writer = nullptr;
    sqlite3_open(QFile::encodeName(f).constData(), &writer);
    sqlite3_busy_timeout(writer, 2000);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN; INSERT INTO person VALUES ('w', 'z', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString failure;
    bool opened = false;
    LockWaits waits; // the open's connection, made after this, reports its waits
    std::thread open([&] {
        try {
            auto mine = OpenDatabase(f, true, false);
            opened = true;
            mine->Close();
        } catch (const DbError& e) {
            failure = e.message();
        }
    });
    EXPECT_TRUE(waits.awaitFirst()); // the open waits for the writer now
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(writer);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    open.join();
    EXPECT_TRUE(opened) << failure.toStdString();
}

TEST(Recordsets, SeekFindsKeysRegardlessOfCase) {
    QTemporaryDir dir;
    auto d = OpenDatabase(makeDb(dir));
    auto rs = d->OpenRecordset(u"person"_qs, dbOpenTable);
    rs->SetIndex(u"code"_qs);
    rs->Seek(u"="_qs, u"AB12"_qs);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields(u"NM"_qs).Value().toString(), u"이영희"_qs);
    rs->Seek(u"="_qs, u"999"_qs);
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_TRUE(rs->Value(u"nm"_qs).isNull());
    EXPECT_THROW(rs->SetIndex(u"nosuch"_qs), DbError);
}

TEST(Recordsets, ASoughtRowEditedShowsItsNewValuesAndTheWalkGoesOnAfterIt) {
    QTemporaryDir dir;
    auto d = OpenDatabase(makeDb(dir), false, false);
    auto rs = d->OpenRecordset(u"person"_qs, dbOpenTable);
    rs->SetIndex(u"code"_qs);
    rs->Seek(u"="_qs, u"100001"_qs);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(u"gb5"_qs).toInt(), 3);
    rs->Edit();
    rs->SetValue(u"nm"_qs, u"김수정"_qs);
    rs->Update();
    EXPECT_EQ(rs->Value(u"nm"_qs).toString(), u"김수정"_qs);
    EXPECT_EQ(rs->Value(u"gb5"_qs).toInt(), 3);
    rs->MoveNext();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(u"code"_qs).toString(), u"ab12"_qs);
    // A later seek shows the row as stored.
    rs->Seek(u"="_qs, u"100001"_qs);
    EXPECT_EQ(rs->Value(u"nm"_qs).toString(), u"김수정"_qs);
    rs->Seek(u"="_qs, u"ab12"_qs);
    EXPECT_EQ(rs->Value(u"nm"_qs).toString(), u"이영희"_qs);
}

TEST(Recordsets, WalkCountAndFindFirst) {
    QTemporaryDir dir;
    auto d = OpenDatabase(makeDb(dir));
    auto rs = d->OpenRecordset(u"select * from person order by code"_qs);
    ASSERT_FALSE(rs->Eof());
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value(u"code"_qs).toString(), u"100001"_qs);
    rs->MoveNext();
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    rs->FindFirst(u"nm = '이영희'"_qs);
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(u"code"_qs).toString(), u"ab12"_qs);
    rs->FindFirst(u"gb5 > ?"_qs, {5});
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_THROW(rs->Value(u"nosuch"_qs), DbError);
}

TEST(Recordsets, EditsCommitAndRollBack) {
    QTemporaryDir dir;
    const QString f = makeDb(dir);
    {
        auto d = OpenDatabase(f, true, false);
        auto rs = d->OpenRecordset(u"select * from person where code = ?"_qs, dbOpenDynaset, {u"100001"_qs});
        d->BeginTrans();
        rs->Edit();
        rs->SetValue(u"nm"_qs, u"김수정"_qs);
        rs->Update();
        d->CommitTrans();
        d->BeginTrans();
        rs->Edit();
        rs->SetValue(u"gb5"_qs, 9);
        rs->Update();
        d->Rollback();
    }
    auto d = OpenDatabase(f);
    auto rs = d->OpenRecordset(u"select nm, gb5 from person where code = '100001'"_qs);
    EXPECT_EQ(rs->Value(u"nm"_qs).toString(), u"김수정"_qs);
    EXPECT_EQ(rs->Value(u"gb5"_qs).toInt(), 3);
}

// A result is packed into blocks of growing size: rows that cross a block's end, and a row
// longer than a whole block, read back exactly.
TEST(Recordsets, ManyRowsAndLongTextsReadBackExactly) {
    QTemporaryDir dir;
    const QString f = dir.filePath(u"big.mdb"_qs);
    sqliteExec(f, "CREATE TABLE t (n INTEGER, big INTEGER, x REAL, s TEXT, b BLOB);"
                  "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 60000) "
                  "INSERT INTO t SELECT i, i * 10000000000, i / 4.0, "
                  "CASE WHEN i % 20000 = 7 THEN printf('%.*c', 300000, '가') ELSE '환자' || i END, "
                  "CASE WHEN i % 3 = 0 THEN NULL ELSE x'00ff' END FROM k;");
    auto d = OpenDatabase(f);
    auto rs = d->OpenRecordset(u"select * from t order by n"_qs);
    ASSERT_EQ(rs->RecordCount(), 60000);
    qint64 i = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++i;
        ASSERT_EQ(rs->Value(0).toLongLong(), i);
        ASSERT_EQ(rs->Value(1).toLongLong(), i * 10000000000LL);
        ASSERT_EQ(rs->Value(2).toDouble(), double(i) / 4.0);
        const QString s = rs->Value(3).toString();
        if (i % 20000 == 7) {
            ASSERT_TRUE(s.size() == 300000 && s.count(u'가') == 300000) << i;
        } else {
            ASSERT_EQ(s, u"환자"_qs + QString::number(i));
        }
        ASSERT_EQ(rs->Value(4).isNull(), i % 3 == 0);
        if (i % 3) {
            ASSERT_EQ(rs->Value(4).toByteArray(), QByteArray("\x00\xff", 2));
        }
    }
    EXPECT_EQ(i, 60000);
}

// Lookups inside a command keep the file's read lock between them; writers must still get in.
class ReadWindows : public ::testing::Test {
protected:
    void SetUp() override {
        setBusyTimeout(300);
        file = makeDb(dir);
        beginReadWindows();
    }
    void TearDown() override {
        endReadWindows();
        setBusyTimeout(5000);
    }
    // Seeks a chart number through a table recordset of `d`.
    static bool found(Database& d, const QString& code) {
        auto rs = d.OpenRecordset(u"person"_qs, dbOpenTable);
        rs->SetIndex(u"code"_qs);
        rs->Seek(u"="_qs, code);
        return !rs->NoMatch();
    }
    // A write by another program, which waits for no lock.
    bool suiteWrites(const char* sql) {
        sqlite3* h = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &h);
        const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return rc == SQLITE_OK;
    }
    QTemporaryDir dir;
    QString file;
};

TEST_F(ReadWindows, OurWriterGetsInAndTheNextLookupSeesItsRow) {
    auto reader = OpenDatabase(file);
    auto rs = reader->OpenRecordset(u"person"_qs, dbOpenTable);
    rs->SetIndex(u"code"_qs);
    rs->Seek(u"="_qs, u"777"_qs);
    EXPECT_TRUE(rs->NoMatch());
    auto writer = OpenDatabase(file, false, false);
    auto w = writer->OpenRecordset(u"person"_qs, dbOpenTable);
    w->AddNew();
    w->SetValue(u"code"_qs, u"777"_qs);
    w->SetValue(u"nm"_qs, u"박새봄"_qs);
    ASSERT_NO_THROW(w->Update());
    rs->Seek(u"="_qs, u"777"_qs);
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Value(u"nm"_qs).toString(), u"박새봄"_qs);
}

TEST_F(ReadWindows, NoLockOutlivesTheCommandOrTheMoment) {
    auto reader = OpenDatabase(file);
    ASSERT_TRUE(found(*reader, u"ab12"_qs));
    EXPECT_FALSE(suiteWrites("UPDATE person SET gb5 = 1")); // held between lookups
    QThread::msleep(60);
    expireReadWindows(); // a long walk calls this as it goes
    EXPECT_TRUE(suiteWrites("UPDATE person SET gb5 = 2"));
    ASSERT_TRUE(found(*reader, u"100001"_qs));
    endReadWindows();
    EXPECT_TRUE(suiteWrites("UPDATE person SET gb5 = 3"));
    beginReadWindows();
    // A transaction of the caller's own on the same file is not mixed up with a window.
    ASSERT_TRUE(found(*reader, u"100001"_qs));
    reader->BeginTrans();
    EXPECT_TRUE(found(*reader, u"ab12"_qs));
    reader->CommitTrans();
    EXPECT_TRUE(suiteWrites("UPDATE person SET gb5 = 4"));
}
