#include "reports/fees/ui/FrmQ21.h"
#include "core/usersettings.h"

#include "reports/fees/report26.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace reports {

FrmQ21::FrmQ21(FeeListsDialog& d, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), d_(d) {
    setWindowTitle(QStringLiteral("등록 수가 검색 조건"));
    auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    // A little wider than the suite's 5490 twips: the Korean lines need the room.
    const int width = 5490 * 13 / 10;
    auto sx = [&](int twips) { return px(twips * 13 / 10); };
    setFixedSize(px(width), px(7740));
    CheckQuery = new QCheckBox(QStringLiteral("자기수가만"), this);
    CheckQuery->setGeometry(sx(270), px(210), sx(1515), px(405));
    CheckQuery->setChecked(d.ownFees);
    const char* q[2] = {"확인", "취소"};
    for (int i = 0; i < 2; ++i) {
        CmdQuery[size_t(i)] = new QPushButton(QString::fromUtf8(q[i]), this);
        CmdQuery[size_t(i)]->setGeometry(sx(3180 + i * 1050), px(210), sx(1005), px(435));
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(sx(240), px(720), sx(4995), px(45));
    const int place[5][2] = {{240, 840}, {2880, 840}, {240, 3450}, {2880, 3450}, {240, 6060}};
    QFont f(QStringLiteral("가는각진제목체"));
    f.setPointSizeF(9.75);
    for (int k = 0; k < 5; ++k) {
        const FeeClassList& l = feeClassLists()[size_t(k)];
        PanelQuery[size_t(k)] = new QLabel(l.caption, this);
        PanelQuery[size_t(k)]->setGeometry(sx(place[k][0]), px(place[k][1]), sx(1515), px(405));
        auto* list = new QListWidget(this);
        list->setFont(f);
        list->setGeometry(sx(place[k][0]), px(place[k][1] + 450), sx(2355), px(k == 4 ? 1035 : 1860));
        for (const QString& t : l.lines) {
            auto* item = new QListWidgetItem(t, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        ListQuery[size_t(k)] = list;
        sync(k);
        connect(list, &QListWidget::itemChanged, this, [this, k](QListWidgetItem* item) {
            if (syncing_) return;
            d_.tick(k, ListQuery[size_t(k)]->row(item), item->checkState() == Qt::Checked);
            sync(k);
        });
    }
    connect(CheckQuery, &QCheckBox::toggled, this, [this](bool on) { d_.ownFees = on; });
    connect(CmdQuery[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdQuery[1], &QPushButton::clicked, this, &QDialog::reject);
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

void FrmQ21::sync(int k) {
    syncing_ = true;
    QListWidget* list = ListQuery[size_t(k)];
    for (int p = 0; p < list->count(); ++p)
        list->item(p)->setCheckState(d_.ticked[size_t(k)].value(p) ? Qt::Checked : Qt::Unchecked);
    syncing_ = false;
}

bool showFrmQ21(framework::RunContext&, framework::ConditionDialog& dialog, QObject* window) {
    auto* d = dynamic_cast<FeeListsDialog*>(&dialog);
    if (!d) return false;
    // The lines ticked last (while the program runs) are ticked again.
    using core::UserSettings;
    if (const auto* last = UserSettings::lastChoice<FeeListsDialog>(UserSettings::Dialog::FeeLists)) {
        d->ticked = last->ticked;
        d->ownFees = last->ownFees;
    }
    FrmQ21 w(*d, qobject_cast<QWidget*>(window));
    if (w.exec() != QDialog::Accepted) return false;
    UserSettings::rememberChoice(UserSettings::Dialog::FeeLists, *d);
    return true;
}

bool confirmConversion(framework::RunContext&, framework::ConditionDialog& dialog, QObject* window) {
    auto* c = dynamic_cast<ConversionConfirm*>(&dialog);
    if (!c) return false;
    // However many files there are, the question and its buttons stay on the screen: the files
    // are a list that scrolls.
    QDialog box(qobject_cast<QWidget*>(window));
    box.setWindowTitle(QStringLiteral("확인"));
    auto* layout = new QVBoxLayout(&box);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* summary = new QLabel(c->summary, &box);
    summary->setWordWrap(true);
    top->addWidget(summary, 1);
    layout->addLayout(top);
    auto* files = new QListWidget(&box);
    files->addItems(c->files);
    files->setSelectionMode(QAbstractItemView::NoSelection);
    files->setFocusPolicy(Qt::NoFocus);
    const int rowHeight = files->fontMetrics().height() + 4;
    files->setMinimumHeight(rowHeight * std::min<qsizetype>(c->files.size(), 3) + 8);
    files->setMaximumHeight(rowHeight * std::min<qsizetype>(c->files.size(), 12) + 8);
    layout->addWidget(files, 1);
    auto* question = new QLabel(c->question, &box);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* yes = buttons->addButton(QStringLiteral("예, 바꿉니다"), QDialogButtonBox::AcceptRole);
    QPushButton* no = buttons->addButton(QStringLiteral("아니요"), QDialogButtonBox::RejectRole);
    yes->setAutoDefault(false);
    no->setDefault(true);
    no->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    if (QScreen* sc = box.screen()) {
        const QRect area = sc->availableGeometry();
        box.setMaximumHeight(area.height() * 9 / 10);
        box.resize(std::min(area.width() * 9 / 10, std::max(560, box.sizeHint().width())),
                   std::min(area.height() * 9 / 10, box.sizeHint().height()));
    }
    return box.exec() == QDialog::Accepted;
}

static const bool registered = framework::registerDialogWindow(typeid(FeeListsDialog), showFrmQ21) &&
                               framework::registerDialogWindow(typeid(ConversionConfirm), confirmConversion);

} // namespace reports
