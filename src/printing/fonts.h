#pragma once
// The fonts the program shows and prints Korean text in, found whatever the desktop's language.
// Qt lists an installed family under the name of the desktop's language ("나눔바른고딕" on a
// Korean desktop, "NanumBarunGothic" elsewhere) and knows the other names as aliases, so a family
// is always asked for by either name and used by the name Qt lists. No font is ever built with
// an empty family.

#include <QFont>
#include <QString>

namespace printing {

// The name under which Qt lists the installed family `name` stands for (its Latin or its Korean
// name, in any letter case); "" when no such family is installed.
QString installedFamily(const QString& name);

// The program's Korean family: NanumBarunGothic (its PDF text keeps its spaces), else
// NanumMyeongjo, Noto Sans CJK KR, NanumGothic; when none is installed, Qt's default family.
// Never "".
QString koreanFamily();
// True when no Korean font is installed at all (Korean text then shows as boxes).
bool koreanFontMissing();
// What to tell the user, once, when no Korean font is installed; "" when one is.
QString koreanFontProblem();

// The family to use for `asked` (a family from the print settings, the suite's title font
// "가는각진제목체", a coding font): the installed family it names, else the Korean family.
QString familyFor(const QString& asked);

// Sets the application font to the Korean family (10 pt) and maps the suite's own font names to
// it. Returns koreanFontProblem().
QString useKoreanFonts();

} // namespace printing
