#include "reports/fees/ui/FrmQ22.h"
#include "core/usersettings.h"

#include "reports/fees/report22.h"

#include "core/session.h"
#include "core/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace reports {

FrmQ22::FrmQ22(core::Session& s, FeePicker& picker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s), picker_(picker) {
    setWindowTitle(QStringLiteral("수가 사용 검색 조건"));
    auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    auto place = [&](QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); };
    setFixedSize(px(5925), px(7710));
    QFont big(QStringLiteral("가는각진제목체"));
    big.setPointSizeF(12);
    QFont list(QStringLiteral("가는각진제목체"));
    list.setPointSizeF(9.75);

    ComboQuery = new QComboBox(this);
    ComboQuery->setFont(big);
    place(ComboQuery, 240, 210, 2445, 360);
    const char* q[2] = {"확인", "취소"};
    for (int i = 0; i < 2; ++i) {
        CmdQuery[size_t(i)] = new QPushButton(QString::fromUtf8(q[i]), this);
        place(CmdQuery[size_t(i)], 3630 + i * 1050, 210, 1005, 435);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    place(line, 240, 720, 5445, 45);
    CheckQuery = new QCheckBox(QStringLiteral("자기수가만"), this);
    place(CheckQuery, 240, 810, 1515, 405);
    auto* panel0 = new QFrame(this);
    panel0->setFrameShape(QFrame::StyledPanel);
    place(panel0, 240, 1290, 2565, 435);
    auto* panel1 = new QFrame(this);
    panel1->setFrameShape(QFrame::StyledPanel);
    place(panel1, 3090, 1290, 2565, 435);
    const char* opt[4] = {"항목분류", "마약분류", "등록수가", "선택수가"};
    for (int i = 0; i < 4; ++i) {
        QFrame* p = i < 2 ? panel0 : panel1;
        OptionQuery[size_t(i)] = new QRadioButton(QString::fromUtf8(opt[i]), p);
        OptionQuery[size_t(i)]->setGeometry(i % 2 == 0 ? px(60) : px(1300), px(40), px(1200), px(360));
        connect(OptionQuery[size_t(i)], &QRadioButton::clicked, this,
                [this, i] { guarded([&] { OptionQuery_Click(i); }); });
    }
    for (int i = 0; i < 3; ++i) {
        ListQuery[size_t(i)] = new QListWidget(this);
        ListQuery[size_t(i)]->setFont(list);
    }
    place(ListQuery[0], 240, 1830, 2565, 2205);
    place(ListQuery[1], 3090, 2220, 2565, 1815);
    place(ListQuery[2], 240, 4710, 5415, 2790);
    ListQuery[1]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const char* find[4] = {"추가", "모두추가", "추가", "모두삭제"};
    const int fl[4] = {3600, 4650, 3600, 4650}, ft[4] = {1800, 1800, 4230, 4230};
    for (int i = 0; i < 4; ++i) {
        CmdFind[size_t(i)] = new QPushButton(QString::fromUtf8(find[i]), this);
        place(CmdFind[size_t(i)], fl[i], ft[i], 1005, 405);
    }
    for (int i = 0; i < 2; ++i) {
        TextFind[size_t(i)] = new QLineEdit(this);
        TextFind[size_t(i)]->setFont(big);
    }
    place(TextFind[0], 240, 4230, 1005, 405);
    place(TextFind[1], 1320, 4230, 2175, 405);
    TextFind[1]->setReadOnly(true);
    TextFind[0]->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText); // fee codes
    TextFind[0]->installEventFilter(this);

    // Form_Load
    CheckQuery->setChecked(picker_.ownFees);
    connect(CheckQuery, &QCheckBox::toggled, this, [this](bool on) { picker_.ownFees = on; });
    OptionQuery[0]->setChecked(true);
    guarded([this] { OptionQuery_Click(0); });
    ComboQuery->addItems(s_.sortedDepartmentNames());
    connect(ComboQuery, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { guarded([&] { s_.SelectDepartment(t); }); });
    if (ComboQuery->count() > 0) {
        ComboQuery->setCurrentIndex(0);
        guarded([&] { s_.SelectDepartment(ComboQuery->currentText()); });
    }
    showPicked();

    // A click on a category lists its fee items (once: a second click on it keeps the list).
    connect(ListQuery[0], &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        const int row = ListQuery[0]->row(it);
        if (!OptionQuery[2]->isChecked() || row == listed_) return;
        listed_ = row;
        guarded([this] { FindFromMedi(); });
    });
    connect(ListQuery[1], &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { guarded([&] { addFound({it->text()}); }); });
    connect(ListQuery[2], &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        picker_.picked.removeAt(ListQuery[2]->row(it));
        showPicked();
    });
    connect(CmdFind[0], &QPushButton::clicked, this, [this] {
        QStringList lines;
        for (int i = 0; i < ListQuery[1]->count(); ++i)
            if (ListQuery[1]->item(i)->isSelected()) lines << ListQuery[1]->item(i)->text();
        guarded([&] { addFound(lines); });
    });
    connect(CmdFind[1], &QPushButton::clicked, this, [this] {
        QStringList lines;
        for (int i = 0; i < ListQuery[1]->count(); ++i)
            lines << ListQuery[1]->item(i)->text();
        guarded([&] { addFound(lines); });
    });
    connect(CmdFind[2], &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (picker_.addTyped(TextFind[0]->text(), TextFind[1]->text())) showPicked();
        });
        if (!TextFind[0]->text().trimmed().isEmpty() && !TextFind[1]->text().trimmed().isEmpty())
            TextFind[0]->setFocus();
    });
    connect(CmdFind[3], &QPushButton::clicked, this, [this] {
        picker_.picked.clear();
        showPicked();
    });
    connect(CmdQuery[0], &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdQuery[1], &QPushButton::clicked, this, [this] {
        picker_.picked.clear();
        reject();
    });
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

void FrmQ22::guarded(const std::function<void()>& action) {
    // The fee master or the selection list may be missing or damaged: say so, and stay usable.
    const QString problem = framework::failureOf(action);
    if (problem.isEmpty()) return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    progress(0);
    QMessageBox::warning(this, QStringLiteral("확인"), problem);
}

void FrmQ22::OptionQuery_Click(int index) {
    if (index <= 1) {
        picker_.categoryKind = index;
        listed_ = -1;
        ListQuery[0]->clear();
        ListQuery[0]->addItems(FeePicker::categories(index));
        OptionQuery[2]->setChecked(true);
        ListQuery[1]->clear();
        return;
    }
    ListQuery[1]->clear();
    const bool own = index == 2;
    OptionQuery[0]->setEnabled(own);
    OptionQuery[1]->setEnabled(own);
    ListQuery[0]->setEnabled(own);
    if (!own) FindFromSelect();
}

void FrmQ22::FindFromMedi() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListQuery[1]->clear();
    auto limit = [this](int count) -> int {
        QApplication::restoreOverrideCursor();
        int n = count;
        if (askLimit)
            n = askLimit(count);
        else {
            bool ok = false;
            const QString answer = QInputDialog::getText(this, QStringLiteral("레코드 선택"),
                                                         QStringLiteral("선택된 레코드가 %1 입니다.").arg(count) +
                                                             u'\n' + QStringLiteral("표시할 레코드 수를 입력하세요..."),
                                                         QLineEdit::Normal, QString::number(count), &ok);
            n = ok ? int(core::Val(answer)) : 0;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return n;
    };
    const int k = ListQuery[0]->currentRow();
    ListQuery[1]->addItems(picker_.FindFromMedi(k, limit, progress));
    QApplication::restoreOverrideCursor();
}

void FrmQ22::FindFromSelect() {
    ListQuery[1]->addItems(picker_.FindFromSelect(progress));
}

void FrmQ22::FindFromMediSingle() {
    const QString name = picker_.FindFromMediSingle(TextFind[0]->text());
    if (name.isEmpty()) {
        TextFind[1]->clear();
        TextFind[0]->selectAll();
    } else {
        TextFind[1]->setText(name);
        CmdFind[2]->setFocus();
    }
}

void FrmQ22::addFound(const QStringList& lines) {
    for (int i = 0; i < lines.size(); ++i) {
        picker_.addLines({lines[i]});
        progress(int((i + 1) * 100 / lines.size()));
    }
    progress(0);
    showPicked();
}

void FrmQ22::showPicked() {
    ListQuery[2]->clear();
    ListQuery[2]->addItems(picker_.picked);
}

bool FrmQ22::eventFilter(QObject* o, QEvent* e) {
    if (o == TextFind[0]) {
        if (e->type() == QEvent::FocusIn) QTimer::singleShot(0, TextFind[0], [this] { TextFind[0]->selectAll(); });
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Enter looks the typed code up; it never confirms the dialog from this box.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (!TextFind[0]->text().trimmed().isEmpty()) guarded([this] { FindFromMediSingle(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

bool showFrmQ22(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window) {
    auto* request = dynamic_cast<FeeItemsDialog*>(&dialog);
    if (!request) return false;
    // The fee items picked last (while the program runs) are picked again, from the same fee master.
    using core::UserSettings;
    struct Picked {
        bool ownFees;
        QStringList picked;
    };
    if (const auto* last = UserSettings::lastChoice<Picked>(UserSettings::Dialog::FeeItems)) {
        request->picker.ownFees = last->ownFees;
        request->picker.picked = last->picked;
    }
    FrmQ22 d(ctx.session, request->picker, qobject_cast<QWidget*>(window));
    d.progress = [&ctx](int percent) { ctx.progress(percent); };
    if (d.exec() != QDialog::Accepted) return false;
    UserSettings::rememberChoice(UserSettings::Dialog::FeeItems,
                                 Picked{request->picker.ownFees, request->picker.picked});
    return true;
}

static const bool registered = framework::registerDialogWindow(typeid(FeeItemsDialog), showFrmQ22);

} // namespace reports
