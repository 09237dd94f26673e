#include "shell/application.h"

#include "core/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTextBrowser>
#include <QTranslator>
#include <QUrl>

namespace shell {

void useKoreanTexts() {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    for (const char* catalogue : {"qtbase", "qt"}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QLocale(QLocale::Korean), QString::fromLatin1(catalogue), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

void useKoreanFonts() {
    // Nanum fonts print correctly (see docs/developer.md); the suite's title font maps to one.
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"NanumBarunGothic", "NanumGothic", "Noto Sans CJK KR"}) {
        const QString f = QString::fromUtf8(name);
        if (families.contains(f)) {
            QFont font(f);
            font.setPointSize(10);
            QGuiApplication::setFont(font);
            QFont::insertSubstitution(QStringLiteral("가는각진제목체"), f);
            break;
        }
    }
}

QIcon programIcon(const core::Session& s, const QString& name) {
    return QIcon(s.programFile(QStringLiteral("icons/%1.svg").arg(name)));
}

QString backgroundPicture(const core::Session& s, const QString& name) {
    const QDir dir(QFileInfo(s.programFile(QStringLiteral("background/") + name)).absolutePath());
    const QStringList found = dir.entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

void showGuide(const core::Session& s, QPointer<QTextBrowser>& window, QWidget* parent) {
    const QString guide = s.programFile(QStringLiteral("docs/guide.md"));
    if (guide.isEmpty() || !QFileInfo::exists(guide)) {
        QMessageBox::information(parent, QStringLiteral("확인"),
                                 QStringLiteral("사용 설명서 파일(docs/guide.md)을 찾지 못했습니다."));
        return;
    }
    if (!window) {
        window = new QTextBrowser(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Marvane 통계 사용 설명서"));
        window->setOpenExternalLinks(true);
        window->resize(900, 760);
    }
    window->setSearchPaths({QFileInfo(guide).absolutePath()});
    window->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
    window->show();
    window->raise();
}

bool rememberedShowWholeIds() {
    return QSettings().value(QStringLiteral("showWholeIds"), false).toBool();
}

void rememberShowWholeIds(bool on) {
    QSettings().setValue(QStringLiteral("showWholeIds"), on);
}

} // namespace shell
