#include "printing/psetstore.h"

#include "framework/reportdocument.h"
#include "framework/reportunit.h"

#include "core/database/database.h"
#include "core/database/jetfile.h"
#include "core/session.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>

namespace printing {

QString sharedPsetPath(const core::Session& s) {
    return s.ownFile(QStringLiteral("ini/Pset.mdb"));
}

QString psetPath(const core::Session& s) {
    // A settings file in Access format, left by an earlier program, is read once and never
    // written: this program keeps its settings in a file of its own beside it.
    const QString shared = sharedPsetPath(s);
    return db::isJetFile(shared) ? s.ownFile(QStringLiteral("ini/Pset.sqlite")) : shared;
}

void resetPrintSettings(core::PrintSettings& p, int rowCount) {
    p = core::PrintSettings();
    p.RowTo = rowCount;
}

void MakePsetData(const core::Session& s) {
    const QString path = psetPath(s);
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto d = db::CreateDatabase(path, QStringLiteral(";LANGID=0x0412;CP=949;COUNTRY=0"));
    db::TableDef t(QStringLiteral("Pset"));
    t.CreateField(QStringLiteral("Rptid"), db::dbInteger).defaultValue = 0;
    t.CreateField(QStringLiteral("Subid"), db::dbInteger).defaultValue = 0;
    t.CreateField(QStringLiteral("Setid"), db::dbInteger).defaultValue = 0;
    t.CreateField(QStringLiteral("Value"), db::dbText, 50).defaultValue = QStringLiteral(" ");
    db::IndexDef& pk = t.CreateIndex(QStringLiteral("PrimaryKey"));
    pk.primary = true;
    pk.fields = {QStringLiteral("Rptid"), QStringLiteral("Subid"), QStringLiteral("Setid")};
    d->AppendTableDef(t);
    d->Close();
}

namespace {

// Checks that the file opens and holds the table.
void probe(const QString& path) {
    auto d = db::OpenDatabase(path, true, false);
    auto rs = d->OpenRecordset(QStringLiteral("select * from pset where rptid = 0 and subid = 0 order by setid"));
    rs->Close();
    d->Close();
}

QString keepAside(const QString& path) {
    const QString aside =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QFile::remove(path + QStringLiteral("-journal"));
    if (!QFile::rename(path, aside)) return {};
    return aside;
}

// Copies the settings an earlier program's Access settings file holds into the new file at
// `path`. Returns how many were copied; throws db::DbError when the old file cannot be read.
int copyOldSettings(const QString& from, const QString& path) {
    auto old = db::OpenDatabase(from, false, true);
    auto rs = old->OpenRecordset(QStringLiteral("select * from pset order by rptid, subid, setid"));
    const int rptid = rs->FieldIndex(QStringLiteral("rptid")), subid = rs->FieldIndex(QStringLiteral("subid")),
              setid = rs->FieldIndex(QStringLiteral("setid")), value = rs->FieldIndex(QStringLiteral("value"));
    auto d = db::OpenDatabase(path, true, false);
    int copied = 0;
    d->BeginTrans();
    try {
        for (; !rs->Eof(); rs->MoveNext()) {
            bool ok[3] = {};
            const int ids[3] = {rs->Value(rptid).toInt(&ok[0]), rs->Value(subid).toInt(&ok[1]),
                                rs->Value(setid).toInt(&ok[2])};
            if (!ok[0] || !ok[1] || !ok[2]) continue; // a row no report can ask for
            const QVariant v = rs->Value(value);
            // Each value is checked where it is read, as the values this program writes are.
            d->Execute(QStringLiteral("insert into pset (rptid, subid, setid, value) values (?, ?, ?, ?)"),
                       {ids[0], ids[1], ids[2], v.isNull() ? QStringLiteral(" ") : v.toString().left(50)});
            ++copied;
        }
        d->CommitTrans();
    } catch (...) {
        d->Rollback();
        throw;
    }
    d->Close();
    return copied;
}

// Makes the program's own settings file beside an earlier program's Access settings file, with
// the settings that file holds. Returns the message that says so, once.
QString makeBesideOldFile(core::Session& s) {
    const QString old = sharedPsetPath(s), path = psetPath(s);
    MakePsetData(s);
    const QString said = QStringLiteral("%1 은(는) 이전 프로그램이 남긴 Access 형식의 인쇄 설정 파일이라 바꾸지 않고 "
                                        "그대로 둡니다. ")
                             .arg(QDir::toNativeSeparators(old));
    try {
        const int copied = copyOldSettings(old, path);
        return said + QStringLiteral("그 파일의 인쇄 설정 %1개를 읽어 이 프로그램의 설정 파일 %2 에 옮겼고, 앞으로 "
                                     "인쇄 설정은 %2 에 저장합니다.")
                          .arg(copied)
                          .arg(QDir::toNativeSeparators(path));
    } catch (const db::DbError& e) {
        return said + QStringLiteral("그 파일의 인쇄 설정은 읽지 못해 기본 설정으로 시작합니다 (%1). 앞으로 인쇄 "
                                     "설정은 이 프로그램의 설정 파일 %2 에 저장합니다.")
                          .arg(e.message(), QDir::toNativeSeparators(path));
    }
}

} // namespace

// When each settings file was last found held by another program: the store's own memory, so
// that a held file is not waited for again at every read.
static QHash<QString, QDateTime>& heldSince() {
    static QHash<QString, QDateTime> held;
    return held;
}

static void markHeld(core::Session& s) {
    heldSince().insert(psetPath(s), QDateTime::currentDateTime());
}

static bool heldMomentsAgo(core::Session& s) {
    const QDateTime at = heldSince().value(psetPath(s));
    return at.isValid() && at.secsTo(QDateTime::currentDateTime()) < kHeldRetrySeconds;
}

QString ensurePsetFile(core::Session& s) {
    const QString path = psetPath(s);
    try {
        if (!QFileInfo::exists(path)) {
            if (path != sharedPsetPath(s)) return makeBesideOldFile(s);
            MakePsetData(s);
            return {};
        }
        try {
            probe(path);
            return {};
        } catch (const db::DbError& e) {
            // Only a file SQLite finds damaged is damaged; one held by another program or one the
            // user may not read is reported and left alone.
            if (e.kind() != db::DbError::Corrupt && e.kind() != db::DbError::NotADatabase) {
                if (e.kind() == db::DbError::Locked) markHeld(s);
                return QStringLiteral("인쇄 설정 파일을 지금 쓸 수 없어 기본 설정으로 인쇄합니다.\n%1")
                    .arg(e.message());
            }
            const QString aside = keepAside(path);
            if (aside.isEmpty())
                return QStringLiteral(
                           "인쇄 설정 파일 %1 이(가) 손상되었지만 옮길 수 없습니다. 기본 설정으로 인쇄합니다.\n%2")
                    .arg(path, e.message());
            MakePsetData(s);
            return QStringLiteral("인쇄 설정 파일이 손상되어 %1 (으)로 옮겨 두고 새로 만들었습니다. "
                                  "설정은 기본값으로 돌아갑니다.\n%2")
                .arg(QFileInfo(aside).fileName(), e.message());
        }
    } catch (const db::DbError& e) {
        return QStringLiteral("인쇄 설정 파일을 만들 수 없어 기본 설정으로 인쇄합니다.\n%1").arg(e.message());
    }
}

namespace {

// How a setting is kept in the file, and which stored texts make sense for it.
enum class Kind {
    Orientation, // 0, 1 or 2
    Margin,      // centimetres, 0 to kMaxMarginCm
    Flag,        // 0 and 1, or the suite's -1 for true
    TitleFont,   // a name of 1 to 50 characters
    TitleSize,   // points, kMinTitleSize to kMaxTitleSize
    PageNumbers, // "0" or "1"
};

// Each setting under its number in the file (Setid), its kind and its field: a whole number, a
// real number or a text, as its kind says.
struct PsetSetting {
    int id;
    Kind kind;
    qint16 core::PrintSettings::*whole = nullptr;
    float core::PrintSettings::*real = nullptr;
    QString core::PrintSettings::*text = nullptr;
};
using P = core::PrintSettings;
constexpr PsetSetting kSettings[] = {
    {.id = 1, .kind = Kind::Orientation, .whole = &P::Orientation},
    {.id = 2, .kind = Kind::Margin, .real = &P::MarginLeft},
    {.id = 3, .kind = Kind::Margin, .real = &P::MarginRight},
    {.id = 4, .kind = Kind::Margin, .real = &P::MarginTop},
    {.id = 5, .kind = Kind::Margin, .real = &P::MarginBottom},
    {.id = 6, .kind = Kind::Flag, .whole = &P::ColHeaders},
    {.id = 7, .kind = Kind::Flag, .whole = &P::RowHeaders},
    {.id = 8, .kind = Kind::Flag, .whole = &P::GridLines},
    {.id = 9, .kind = Kind::Flag, .whole = &P::BorderLines},
    {.id = 10, .kind = Kind::Flag, .whole = &P::DataCellsOnly},
    {.id = 11, .kind = Kind::Flag, .whole = &P::Color},
    {.id = 12, .kind = Kind::Flag, .whole = &P::Shadows},
    {.id = 13, .kind = Kind::TitleFont, .text = &P::TitleFont},
    {.id = 14, .kind = Kind::TitleSize, .real = &P::TitleSize},
    {.id = 15, .kind = Kind::Flag, .whole = &P::TitleBold},
    {.id = 16, .kind = Kind::Flag, .whole = &P::TitleItalic},
    {.id = 17, .kind = Kind::Flag, .whole = &P::TitleUnderline},
    {.id = 18, .kind = Kind::Flag, .whole = &P::TitleStrike},
    {.id = 19, .kind = Kind::PageNumbers, .text = &P::PageNumbers},
};

const PsetSetting* settingNumbered(int id) {
    for (const PsetSetting& s : kSettings)
        if (s.id == id) return &s;
    return nullptr;
}

// Sets the field of `setting` from the text stored for it (trimmed); false when the text makes
// no sense for it, the field then left as it was.
bool readSetting(const PsetSetting& setting, const QString& stored, core::PrintSettings& p) {
    bool isNumber = false;
    const double v = stored.toDouble(&isNumber);
    auto within = [&](double low, double high) { return isNumber && std::isfinite(v) && v >= low && v <= high; };
    switch (setting.kind) {
    case Kind::Orientation:
        if (!within(0, 2) || v != std::trunc(v)) return false;
        p.*setting.whole = qint16(v);
        return true;
    case Kind::Flag:
        if (!within(-1, 1) || v != std::trunc(v)) return false;
        p.*setting.whole = v != 0 ? 1 : 0;
        return true;
    case Kind::Margin:
        if (!within(0, kMaxMarginCm)) return false;
        p.*setting.real = float(v);
        return true;
    case Kind::TitleSize:
        if (!within(kMinTitleSize, kMaxTitleSize)) return false;
        p.*setting.real = float(v);
        return true;
    case Kind::TitleFont:
        if (stored.isEmpty() || stored.size() > 50) return false;
        p.*setting.text = stored;
        return true;
    case Kind::PageNumbers:
        if (stored != QLatin1String("0") && stored != QLatin1String("1")) return false;
        p.*setting.text = stored;
        return true;
    }
    return false;
}

// The text the file keeps for the field of `setting`.
QString storedText(const PsetSetting& setting, const core::PrintSettings& p) {
    switch (setting.kind) {
    case Kind::Orientation:
    case Kind::Flag:
        return QString::number(p.*setting.whole);
    case Kind::Margin:
    case Kind::TitleSize:
        return QString::number(double(p.*setting.real), 'g', 7);
    case Kind::TitleFont:
        return (p.*setting.text).left(50);
    case Kind::PageNumbers:
        return p.*setting.text;
    }
    return {};
}

} // namespace

QString ReadPset(core::Session& s, core::PrintSettings& p, int reportId, int view, int rowCount) {
    resetPrintSettings(p, rowCount);
    // A settings file another program held a moment ago is not waited for again: the defaults
    // apply, and the user was told once.
    if (heldMomentsAgo(s)) return {};
    QStringList rejected; // setting ids whose stored value makes no sense: the default stays
    try {
        // Read shared and read-only: a settings file the user may not write still gives its settings.
        auto d = db::OpenDatabase(psetPath(s), false, true);
        auto rs = d->OpenRecordset(QStringLiteral("select * from pset where rptid = ? and subid = ? order by setid"),
                                   db::dbOpenDynaset, {reportId, view});
        const int setid = rs->FieldIndex(QStringLiteral("setid")), value = rs->FieldIndex(QStringLiteral("value"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const int id = int(rs->Number(setid));
            const QString text = rs->Value(value).toString().trimmed();
            const PsetSetting* setting = settingNumbered(id); // none: a number no setting has
            if (setting && !readSetting(*setting, text, p)) rejected << QString::number(id);
        }
    } catch (const db::DbError& e) {
        resetPrintSettings(p, rowCount);
        if (e.kind() == db::DbError::Locked) markHeld(s);
        return QStringLiteral("인쇄 설정을 읽지 못해 기본 설정을 씁니다.\n%1").arg(e.message());
    }
    if (!rejected.isEmpty())
        return QStringLiteral(
                   "인쇄 설정 파일의 값 가운데 쓸 수 없는 것이 있어(설정 번호 %1) 그 항목은 기본값으로 인쇄합니다.")
            .arg(rejected.join(QStringLiteral(", ")));
    return {};
}

QString WritePset(core::Session& s, const core::PrintSettings& p, int reportId, int view) {
    QStringList failed;
    try {
        auto d = db::OpenDatabase(psetPath(s), true, false);
        auto rs = d->OpenRecordset(QStringLiteral("pset"), db::dbOpenTable);
        rs->SetIndex(QStringLiteral("primarykey"));
        for (const PsetSetting& setting : kSettings) {
            const int id = setting.id;
            rs->Seek(QStringLiteral("="), QVariantList{reportId, view, id});
            d->BeginTrans();
            try {
                if (rs->NoMatch())
                    rs->AddNew();
                else
                    rs->Edit();
                rs->SetValue(QStringLiteral("rptid"), reportId);
                rs->SetValue(QStringLiteral("subid"), view);
                rs->SetValue(QStringLiteral("setid"), id);
                rs->SetValue(QStringLiteral("value"), storedText(setting, p));
                rs->Update();
                d->CommitTrans();
            } catch (const db::DbError& e) {
                // One setting that could not be written is rolled back; the others go on.
                rs->CancelUpdate();
                d->Rollback();
                failed << e.message();
            }
        }
    } catch (const db::DbError& e) {
        return QStringLiteral("인쇄 설정을 저장하지 못했습니다.\n%1").arg(e.message());
    }
    if (!failed.isEmpty()) return QStringLiteral("인쇄 설정 일부를 저장하지 못했습니다.\n%1").arg(failed.first());
    return {};
}

QString loadPrintSettings(core::Session& s, framework::ReportDocument& doc) {
    return ReadPset(s, doc.printSettings(), doc.reportId(), doc.view(), viewRowCount(doc, doc.view()));
}

int viewRowCount(const framework::ReportDocument& doc, int view) {
    const framework::ReportUnit* unit = framework::unitFor(doc.reportId());
    if (unit && unit->documentsInView)
        if (const int n = unit->documentsInView(view); n > 0) return n;
    const bool ownGrid = unit && unit->views.lastGrid >= 0 && view >= 0 && view <= unit->views.lastGrid;
    const int g = ownGrid ? view : std::max(0, doc.firstVisibleGrid());
    return doc.grid(g).MaxRows();
}

} // namespace printing
