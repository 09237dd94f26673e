#include "reports/claims/ui/FrmQ51.h"
#include "core/usersettings.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace reports {

FrmQ51::FrmQ51(const QList<ClaimFileLine>& lines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("청구 파일 선택"));
    auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    setFixedSize(px(5445) * 2, px(4050));
    auto* panel = new QLabel(QStringLiteral("파일선택"), this);
    panel->setGeometry(px(120), px(120), px(1500), px(360));
    const char* sel[2] = {"전체선택", "선택취소"};
    const char* q[2] = {"확인", "취소"};
    for (int i = 0; i < 2; ++i) {
        CmdSelect[size_t(i)] = new QPushButton(QString::fromUtf8(sel[i]), this);
        CmdSelect[size_t(i)]->setGeometry(px(1800 + i * 1100), px(90), px(1050), px(420));
        CmdQuery[size_t(i)] = new QPushButton(QString::fromUtf8(q[i]), this);
        CmdQuery[size_t(i)]->setGeometry(px(5445) * 2 - px(2400) + i * px(1150), px(90), px(1050), px(420));
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(px(120), px(600), px(5445) * 2 - px(240), px(45));
    ListQuery = new QListWidget(this);
    ListQuery->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont f(QStringLiteral("가는각진제목체"));
    f.setPointSizeF(9.75);
    f.setStyleHint(QFont::TypeWriter);
    ListQuery->setFont(f);
    ListQuery->setGeometry(px(120), px(720), px(5445) * 2 - px(240), px(4050) - px(840));
    for (const ClaimFileLine& l : lines)
        ListQuery->addItem(l.text());
    connect(CmdSelect[0], &QPushButton::clicked, ListQuery, &QListWidget::selectAll);
    connect(CmdSelect[1], &QPushButton::clicked, ListQuery, &QListWidget::clearSelection);
    connect(CmdQuery[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdQuery[1], &QPushButton::clicked, this, [this] {
        ListQuery->clearSelection();
        reject();
    });
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

QList<int> FrmQ51::chosen() const {
    QList<int> out;
    for (int i = 0; i < ListQuery->count(); ++i)
        if (ListQuery->item(i)->isSelected()) out << i;
    return out;
}

bool showFrmQ51(framework::RunContext&, framework::ConditionDialog& dialog, QObject* window) {
    auto* request = dynamic_cast<ClaimFilesDialog*>(&dialog);
    if (!request) return false;
    // The files chosen last (while the program runs) are chosen again when they are offered.
    using core::UserSettings;
    const QStringList* last = UserSettings::lastChoice<QStringList>(UserSettings::Dialog::ClaimFiles);
    const QStringList lastChosen = last ? *last : QStringList();
    FrmQ51 d(request->lines, qobject_cast<QWidget*>(window));
    for (int i = 0; i < request->lines.size(); ++i)
        if (lastChosen.contains(request->lines[i].path)) d.ListQuery->item(i)->setSelected(true);
    if (d.exec() != QDialog::Accepted) return false;
    request->chosen = d.chosen();
    QStringList chosen;
    for (int i : request->chosen)
        chosen << request->lines[i].path;
    UserSettings::rememberChoice(UserSettings::Dialog::ClaimFiles, chosen);
    return true;
}

// The claim reports' file list is chosen here.
static const bool registered = framework::registerDialogWindow(typeid(ClaimFilesDialog), showFrmQ51);

} // namespace reports
