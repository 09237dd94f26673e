#include "shell/AboutBox.h"

#include "core/database/jetfile.h"
#include "core/session.h"
#include "core/version.h"
#include "framework/accesslog.h"
#include "shell/application.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace shell {

namespace {

// A row of the table: what, and the path, whole on one line; a note under it when there is one.
QString row(const QString& what, const QString& path, const QString& note = QString()) {
    QString r = QStringLiteral("<tr><td style=\"padding-right: 12px\"><b>%1</b></td>"
                               "<td style=\"white-space: pre\"><code>%2</code></td></tr>")
                    .arg(what, QDir::toNativeSeparators(path).toHtmlEscaped());
    if (!note.isEmpty()) r += QStringLiteral("<tr><td></td><td>%1</td></tr>").arg(note);
    return r;
}

} // namespace

QString aboutText(const core::Session& s) {
    // The log's year is the clock's, as the log writes it.
    const int year = QDate::currentDate().year();
    const QString guide = s.programFile(QStringLiteral("docs/guide.md"));
    return QStringLiteral("<h3>Marvane 통계</h3><p>버전 %1</p><table>").arg(core::programVersion().toHtmlEscaped()) +
           row(QStringLiteral("의원 폴더"), s.AppPath()) +
           row(QStringLiteral("사용자의 설정"), QSettings().fileName()) +
           row(QStringLiteral("Access 파일의 사본"), db::jetCacheFolder(),
               QStringLiteral("캐시입니다. 지워도 되며, 다음에 읽을 때 다시 만듭니다.")) +
           row(QStringLiteral("접근 기록"), framework::accessLogFile(s.AppPath(), year),
               QStringLiteral("의원 폴더에 쓸 수 없으면 이 사용자의 폴더에 씁니다:")) +
           row(QString(), framework::accessLogFile(framework::accessLogFallbackFolder(), year)) +
           (guide.isEmpty() ? QString() : row(QStringLiteral("사용 설명서"), guide)) +
           // The licence is the package's (packaging/copyright), in the user's words.
           QStringLiteral("</table>"
                          "<p>라이선스: 독점 소프트웨어. Copyright 2026 The Marvane developers. 모든 권리를 "
                          "가집니다.<br>이 프로그램을 쓰는 의원에 사용을 허락합니다.</p>");
}

void showAbout(const core::Session& s, QWidget* parent) {
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Marvane 통계 정보"));
    auto* icon = new QLabel(&box);
    icon->setPixmap(programIcon(s, QStringLiteral("app")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(aboutText(s), &box);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::RichText);
    // The paths can be copied (an administrator's note, a call for help).
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("확인"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QGridLayout(&box);
    layout->setHorizontalSpacing(16);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(text, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

} // namespace shell
