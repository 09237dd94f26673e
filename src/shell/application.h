#pragma once
// Sets the application up the way a Korean clinic reads it: Qt's own texts in Korean, Korean
// dates and numbers, and fonts that print Korean text correctly. The program's pictures and its
// user guide.

#include <QIcon>
#include <QPointer>
#include <QString>

class QTextBrowser;
class QWidget;

namespace core {
class Session;
}

namespace shell {

// Loads Qt's Korean translations and the Korean locale (for windows and dialogs).
void useKoreanTexts();
// Chooses the program font; the suite's title font maps to it.
void useKoreanFonts();

// "주민번호 전체 보기" as this user left it (QSettings: the user's own settings); off at first.
bool rememberedShowWholeIds();
void rememberShowWholeIds(bool on);

// One of the program's icons ("resources/icons/<name>.svg").
QIcon programIcon(const core::Session& s, const QString& name);
// The first file in the program's background folder whose name is `name` with any extension;
// "" when there is none.
QString backgroundPicture(const core::Session& s, const QString& name);

// "도움말 → 사용 설명서": the user guide (docs/guide.md) with its pictures in a window of its
// own, `window` while it is open; a box over `parent` says so when the guide is missing.
void showGuide(const core::Session& s, QPointer<QTextBrowser>& window, QWidget* parent);

} // namespace shell
