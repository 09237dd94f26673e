#include "printing/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>

namespace printing {

namespace {

// Korean families in the order the program prefers them.
constexpr const char* kKoreanFamilies[] = {"NanumBarunGothic", "NanumMyeongjo", "Noto Sans CJK KR", "NanumGothic"};

struct Chosen {
    QString family;
    bool korean = false;
};

const Chosen& chosen() {
    static const Chosen c = [] {
        for (const char* name : kKoreanFamilies) {
            const QString f = installedFamily(QString::fromUtf8(name));
            if (!f.isEmpty()) return Chosen{f, true};
        }
        // Qt's default family, as the font database resolves it; a last word that is never empty.
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QString f = QFontInfo(general).family();
        if (f.isEmpty()) f = general.family();
        if (f.isEmpty()) {
            const QStringList all = QFontDatabase::families();
            f = all.isEmpty() ? QStringLiteral("Sans Serif") : all.first();
        }
        return Chosen{f, false};
    }();
    return c;
}

} // namespace

QString installedFamily(const QString& name) {
    if (name.trimmed().isEmpty()) return QString();
    static QHash<QString, QString> known;
    const auto found = known.constFind(name);
    if (found != known.constEnd()) return *found;
    // Qt learns a family's other names (its Latin name on a Korean desktop) only when a font
    // asks for one, so the font is resolved first and the database asked after.
    QFont f(name);
    f.setStyleStrategy(QFont::NoFontMerging);
    const QString resolved = QFontInfo(f).family();
    QString family;
    if (QFontDatabase::hasFamily(name))
        family = !resolved.isEmpty() && QFontDatabase::families().contains(resolved) ? resolved : name;
    known.insert(name, family);
    return family;
}

QString koreanFamily() {
    return chosen().family;
}

bool koreanFontMissing() {
    return !chosen().korean;
}

QString koreanFontProblem() {
    if (!koreanFontMissing()) return QString();
    return QStringLiteral("한글 글꼴이 설치되어 있지 않아 한글이 제대로 보이거나 인쇄되지 않을 수 있습니다. "
                          "나눔 글꼴(fonts-nanum)을 설치하십시오. 지금은 기본 글꼴(%1)로 계속합니다.")
        .arg(koreanFamily());
}

QString familyFor(const QString& asked) {
    const QString f = installedFamily(asked);
    return f.isEmpty() ? koreanFamily() : f;
}

QString useKoreanFonts() {
    const QString family = koreanFamily();
    QFont font(family);
    font.setPointSize(10);
    QGuiApplication::setFont(font);
    // The suite's title font does not exist here: its name stands for the Korean family.
    QFont::insertSubstitution(QStringLiteral("가는각진제목체"), family);
    return koreanFontProblem();
}

} // namespace printing
