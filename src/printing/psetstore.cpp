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
            bool isNumber = false;
            const double v = text.toDouble(&isNumber);
            auto within = [&](double low, double high) {
                return isNumber && std::isfinite(v) && v >= low && v <= high;
            };
            auto flag = [&](qint16& field) {
                // 0 and 1, or the suite's -1 for true.
                if (within(-1, 1) && v == std::trunc(v))
                    field = v != 0 ? 1 : 0;
                else
                    rejected << QString::number(id);
            };
            auto margin = [&](float& field) {
                if (within(0, kMaxMarginCm))
                    field = float(v);
                else
                    rejected << QString::number(id);
            };
            switch (id) {
            case 1:
                if (within(0, 2) && v == std::trunc(v))
                    p.Orientation = qint16(v);
                else
                    rejected << QString::number(id);
                break;
            case 2:
                margin(p.MarginLeft);
                break;
            case 3:
                margin(p.MarginRight);
                break;
            case 4:
                margin(p.MarginTop);
                break;
            case 5:
                margin(p.MarginBottom);
                break;
            case 6:
                flag(p.ColHeaders);
                break;
            case 7:
                flag(p.RowHeaders);
                break;
            case 8:
                flag(p.GridLines);
                break;
            case 9:
                flag(p.BorderLines);
                break;
            case 10:
                flag(p.DataCellsOnly);
                break;
            case 11:
                flag(p.Color);
                break;
            case 12:
                flag(p.Shadows);
                break;
            case 13:
                if (!text.isEmpty() && text.size() <= 50)
                    p.TitleFont = text;
                else
                    rejected << QString::number(id);
                break;
            case 14:
                if (within(kMinTitleSize, kMaxTitleSize))
                    p.TitleSize = float(v);
                else
                    rejected << QString::number(id);
                break;
            case 15:
                flag(p.TitleBold);
                break;
            case 16:
                flag(p.TitleItalic);
                break;
            case 17:
                flag(p.TitleUnderline);
                break;
            case 18:
                flag(p.TitleStrike);
                break;
            case 19:
                if (text == QLatin1String("0") || text == QLatin1String("1"))
                    p.PageNumbers = text;
                else
                    rejected << QString::number(id);
                break;
            default:
                break;
            }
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

static QString number(double v) {
    return QString::number(v, 'g', 7);
}

QString WritePset(core::Session& s, const core::PrintSettings& p, int reportId, int view) {
    const QString values[20] = {QString(),
                                QString::number(p.Orientation),
                                number(p.MarginLeft),
                                number(p.MarginRight),
                                number(p.MarginTop),
                                number(p.MarginBottom),
                                QString::number(p.ColHeaders),
                                QString::number(p.RowHeaders),
                                QString::number(p.GridLines),
                                QString::number(p.BorderLines),
                                QString::number(p.DataCellsOnly),
                                QString::number(p.Color),
                                QString::number(p.Shadows),
                                p.TitleFont.left(50),
                                number(p.TitleSize),
                                QString::number(p.TitleBold),
                                QString::number(p.TitleItalic),
                                QString::number(p.TitleUnderline),
                                QString::number(p.TitleStrike),
                                p.PageNumbers};
    QStringList failed;
    try {
        auto d = db::OpenDatabase(psetPath(s), true, false);
        auto rs = d->OpenRecordset(QStringLiteral("pset"), db::dbOpenTable);
        rs->SetIndex(QStringLiteral("primarykey"));
        for (int id = 1; id <= 19; ++id) {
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
                rs->SetValue(QStringLiteral("value"), values[id]);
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

int viewRowCount(const framework::ReportDocument& doc, int view) {
    const framework::ReportUnit* unit = framework::unitFor(doc.reportId());
    if (unit && unit->documentsInView)
        if (const int n = unit->documentsInView(view); n > 0) return n;
    const bool ownGrid = unit && unit->views.lastGrid >= 0 && view >= 0 && view <= unit->views.lastGrid;
    const int g = ownGrid ? view : std::max(0, doc.firstVisibleGrid());
    return doc.grid(g).MaxRows();
}

} // namespace printing
