#include "reports/fees/ui/FrmUndo.h"

#include "framework/reportunit.h"

#include "core/session.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace reports {

namespace {

// Asks before a restore: what will become of each file, the question, "아니요" as the default.
bool askBeforeUndo(const Undo& u, QWidget* parent) {
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("확인"));
    auto* layout = new QVBoxLayout(&box);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* summary =
        new QLabel(QStringLiteral("%1 (%2)의 파일 %3개를 바뀌기 전으로 되돌립니다.")
                       .arg(u.manifest.kindText(), u.manifest.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .arg(u.count(UndoFile::Ready)),
                   &box);
    summary->setWordWrap(true);
    top->addWidget(summary, 1);
    layout->addLayout(top);
    auto* files = new QListWidget(&box);
    files->addItems(u.plan().split(u'\n').mid(1));
    files->setSelectionMode(QAbstractItemView::NoSelection);
    files->setFocusPolicy(Qt::NoFocus);
    files->setWordWrap(true);
    layout->addWidget(files, 1);
    auto* question = new QLabel(
        QStringLiteral("되돌리기 전에 지금의 파일을 새 백업 폴더에 백업합니다. 진료 프로그램이 쓰고 있는 파일은 "
                       "건드리지 않습니다. 계속하시겠습니까?"),
        &box);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* yes = buttons->addButton(QStringLiteral("예, 되돌립니다"), QDialogButtonBox::AcceptRole);
    QPushButton* no = buttons->addButton(QStringLiteral("아니요"), QDialogButtonBox::RejectRole);
    yes->setAutoDefault(false);
    no->setDefault(true);
    no->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    if (QScreen* sc = box.screen()) {
        const QRect area = sc->availableGeometry();
        box.resize(std::min(area.width() * 9 / 10, std::max(620, box.sizeHint().width())),
                   std::min(area.height() * 9 / 10, box.sizeHint().height()));
    }
    return box.exec() == QDialog::Accepted;
}

} // namespace

FrmUndo::FrmUndo(core::Session& session, QWidget* parent) : QDialog(parent), s_(session) {
    setWindowTitle(QStringLiteral("사용수가변환 되돌리기"));
    auto* layout = new QVBoxLayout(this);
    PanelQuery = new QLabel(this);
    PanelQuery->setWordWrap(true);
    layout->addWidget(PanelQuery);
    ListFolders = new QListWidget(this);
    ListFolders->setObjectName(QStringLiteral("ListFolders"));
    layout->addWidget(ListFolders, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    CmdUndo = new QPushButton(QStringLiteral("되돌리기..."), this);
    CmdClose = new QPushButton(QStringLiteral("닫기"), this);
    row->addWidget(CmdUndo);
    row->addWidget(CmdClose);
    layout->addLayout(row);
    confirm = [this](const Undo& u) { return askBeforeUndo(u, this); };
    tell = [this](const QString& text, bool ok) {
        if (ok)
            QMessageBox::information(this, QStringLiteral("확인"), text);
        else
            QMessageBox::warning(this, QStringLiteral("확인"), text);
    };
    connect(CmdUndo, &QPushButton::clicked, this, &FrmUndo::undoChosen);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListFolders, &QListWidget::itemDoubleClicked, this, &FrmUndo::undoChosen);
    connect(ListFolders, &QListWidget::currentRowChanged, this, [this](int r) { CmdUndo->setEnabled(r >= 0); });
    refill();
    resize(std::max(720, sizeHint().width()), 420);
}

void FrmUndo::refill() {
    folders_ = listBackupFolders(s_);
    ListFolders->clear();
    for (const BackupFolder& f : folders_)
        ListFolders->addItem(f.description());
    const QString base = QDir::toNativeSeparators(s_.ownFile(QStringLiteral("backup")));
    PanelQuery->setText(folders_.empty()
                            ? QStringLiteral("%1 에 사용수가변환의 백업 폴더가 없습니다.").arg(base)
                            : QStringLiteral("되돌릴 사용수가변환을 고르십시오 (%1, 최근 것부터). 변환 뒤에 진료 "
                                             "프로그램이 쓴 파일은 그대로 두고 알려 줍니다.")
                                  .arg(base));
    if (!folders_.empty()) ListFolders->setCurrentRow(0);
    CmdUndo->setEnabled(!folders_.empty());
}

void FrmUndo::undoChosen() {
    const int row = ListFolders->currentRow();
    if (row < 0 || row >= int(folders_.size())) return;
    Undo u = planUndo(s_, folders_[size_t(row)].path);
    if (!u.problem.isEmpty()) {
        tell(u.problem, false);
        return;
    }
    if (u.count(UndoFile::Ready) == 0) {
        tell(u.plan() + QStringLiteral("\n\n되돌릴 파일이 없습니다. 아무것도 바꾸지 않았습니다."), u.complete());
        return;
    }
    if (!confirm(u)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        runUndo(s_, u);
    } catch (const core::ConfigError& e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    QString text = failure.isEmpty() ? u.report() : failure;
    for (const QString& n : u.notes)
        text += u'\n' + n;
    tell(text, failure.isEmpty() && u.complete());
    refill();
}

void showFrmUndo(core::Session& session, framework::ReportDocument& doc, QObject* window) {
    auto* parent = qobject_cast<QWidget*>(window);
    if (doc.running()) {
        QMessageBox::information(parent, QStringLiteral("확인"),
                                 QStringLiteral("사용수가변환이 끝난 뒤에 되돌리십시오."));
        return;
    }
    FrmUndo w(session, parent);
    w.exec();
}

// A button beside the conversion's title.
static const bool registered = framework::registerWindowCommand(
    26, {QStringLiteral("사용수가변환 되돌리기"),
         QStringLiteral("사용수가변환 한 번의 파일을 그 백업에서 바뀌기 전으로 되돌립니다"), showFrmUndo});

} // namespace reports
