#include "shell/application.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

} // namespace shell
