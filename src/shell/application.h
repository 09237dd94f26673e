#pragma once
// Sets the application up the way a Korean clinic reads it: Qt's own texts in Korean, Korean
// dates and numbers (the fonts are printing::useKoreanFonts). The program's pictures and its
// user guide.

#include <QIcon>
#include <QPointer>
#include <QString>
#include <functional>

class QTextBrowser;
class QWidget;

namespace core {
class Session;
}

namespace shell {

// Loads Qt's Korean translations and the Korean locale (for windows and dialogs).
void useKoreanTexts();

// A length given in twips (1/1440 inch) in the pixels of `w`'s screen.
int twips(const QWidget* w, int twips);

// One of the program's icons ("resources/icons/<name>.svg").
QIcon programIcon(const core::Session& s, const QString& name);
// The first file in the program's background folder whose name is `name` with any extension;
// "" when there is none.
QString backgroundPicture(const core::Session& s, const QString& name);

// The anchor of a heading of the guide, as the web names it: letters and digits in lower case,
// hyphens and underscores kept, each space a hyphen, the rest left out ("7. 개인정보 보호" →
// "7-개인정보-보호"). The guide window names its headings so; a second heading of one name gets
// "-1", a third "-2".
QString headingAnchor(const QString& heading);

// "도움말 → 사용 설명서": the user guide (docs/guide.md) with its pictures in a window of its
// own, `window` while it is open; a box over `parent` says so when the guide is missing.
void showGuide(const core::Session& s, QPointer<QTextBrowser>& window, QWidget* parent);

// Why `folder` does not open as a clinic folder (no "setup.mdb", a setup the program cannot read),
// in Korean; "" when it opens.
QString clinicFolderProblem(const QString& folder);

// The clinic folder at the first start (or when the remembered one no longer opens): `ask` is
// told why a folder is wanted (and what was wrong with the one before) and returns the folder the
// user picked ("" when they gave up, which ends the choice with ""). It is asked again until a
// folder opens; only that folder goes to `remember`.
QString chooseClinicFolder(const QString& remembered, const std::function<QString(const QString& why)>& ask,
                           const std::function<void(const QString& folder)>& remember);

} // namespace shell
