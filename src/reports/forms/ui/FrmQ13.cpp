#include "reports/forms/ui/FrmQ13.h"
#include "core/usersettings.h"

#include "core/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace reports {

namespace {

// A masked field: digits may be left out ('0'), the separators stand.
QLineEdit* maskedField(const QString& mask, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setInputMask(mask + QStringLiteral(";_"));
    QFont f = e->font();
    f.setFamily(QStringLiteral("NanumGothicCoding"));
    e->setFont(f);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(mask.size() + 3, u'0')));
    return e;
}

// Puts digits into a masked field, one per digit place.
void setDigits(QLineEdit* e, const QString& digits) {
    QString text;
    int k = 0;
    const QString mask = e->inputMask().section(u';', 0, 0);
    for (QChar m : mask)
        text += m == u'0' ? (k < digits.size() ? digits[k++] : QChar(u' ')) : m;
    e->setText(text);
}

QString digitsOf(const QLineEdit* e) {
    return maskDigits(e->text());
}

const QString kDate = QStringLiteral("0000-00-00~0000-00-00");

} // namespace

FrmQ13::FrmQ13(DmConditions& c, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), c_(c) {
    setWindowTitle(QStringLiteral("DM 출력 검색 조건"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("진료과"), this));
    ComboQuery = new QComboBox(this);
    ComboQuery->addItems(c.departments);
    ComboQuery->setCurrentIndex(c.department);
    top->addWidget(ComboQuery, 1);
    const char* q[2] = {"확인", "취소"};
    for (int i = 0; i < 2; ++i) {
        CmdQuery[size_t(i)] = new QPushButton(QString::fromUtf8(q[i]), this);
        CmdQuery[size_t(i)]->setObjectName(QStringLiteral("CmdQuery%1").arg(i));
        CmdQuery[size_t(i)]->setAutoDefault(false);
        top->addWidget(CmdQuery[size_t(i)]);
    }
    layout->addLayout(top);
    TabQuery = new QTabWidget(this);
    TabQuery->setObjectName(QStringLiteral("TabQuery"));
    layout->addWidget(TabQuery, 1);

    auto page = [this](const char* title) {
        auto* w = new QWidget(TabQuery);
        TabQuery->addTab(w, QString::fromUtf8(title));
        return w;
    };
    // 0 지역
    {
        QWidget* w = page("지역");
        auto* f = new QFormLayout(w);
        // Post codes of five digits or the old ones of six (###-###), one or a range.
        MaskArea = new QLineEdit(w);
        MaskArea->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ~-]{0,17}")), MaskArea));
        MaskArea->setPlaceholderText(QStringLiteral("06000~06399 또는 135-000~135-999"));
        MaskArea->setMinimumWidth(MaskArea->fontMetrics().horizontalAdvance(MaskArea->placeholderText()) + 16);
        MaskArea->setText(areaText(c.area));
        f->addRow(QStringLiteral("지역선택"), MaskArea);
        auto* hint = new QLabel(QStringLiteral("다섯 자리 우편번호가 여섯 자리(2015년 8월 전) 번호보다 앞에 옵니다.\n"
                                               "00000~999-999 는 모든 우편번호입니다."),
                                w);
        hint->setWordWrap(true);
        f->addRow(QString(), hint);
    }
    // 1 생일,나이
    {
        QWidget* w = page("생일,나이");
        auto* g = new QGridLayout(w);
        OptionBirth[0] = new QRadioButton(QStringLiteral("생일선택"), w);
        OptionBirth[1] = new QRadioButton(QStringLiteral("나이선택"), w);
        MaskBirth[0] = maskedField(QStringLiteral("00-00~00-00"), w);
        MaskBirth[1] = maskedField(QStringLiteral("000~000"), w);
        for (int i = 0; i < 2; ++i) {
            g->addWidget(OptionBirth[size_t(i)], i, 0);
            g->addWidget(MaskBirth[size_t(i)], i, 1);
            connect(OptionBirth[size_t(i)], &QRadioButton::clicked, this,
                    [this, i] { MaskBirth[size_t(i)]->setFocus(); });
        }
        g->setRowStretch(2, 1);
        OptionBirth[c.byAge ? 1 : 0]->setChecked(true);
        setDigits(MaskBirth[0], c.birthday);
        setDigits(MaskBirth[1], c.age);
    }
    // 2 예약
    {
        QWidget* w = page("예약");
        auto* f = new QFormLayout(w);
        MaskReserve = maskedField(kDate, w);
        f->addRow(QStringLiteral("예약일선택"), MaskReserve);
        setDigits(MaskReserve, c.reservation);
    }
    // 3 예방접종
    {
        QWidget* w = page("예방접종");
        auto* g = new QGridLayout(w);
        MaskVac = maskedField(kDate, w);
        g->addWidget(new QLabel(QStringLiteral("접종기간 선택"), w), 0, 0);
        g->addWidget(MaskVac, 0, 1);
        OptionVaccine[0] = new QRadioButton(QStringLiteral("다음접종일"), w);
        OptionVaccine[1] = new QRadioButton(QStringLiteral("예방접종표"), w);
        g->addWidget(OptionVaccine[0], 1, 0);
        g->addWidget(OptionVaccine[1], 1, 1);
        CheckVac = new QCheckBox(QStringLiteral("일본뇌염유행"), w);
        g->addWidget(CheckVac, 2, 1);
        g->setRowStretch(3, 1);
        OptionVaccine[c.fromSchedule ? 1 : 0]->setChecked(true);
        CheckVac->setChecked(c.japaneseEncephalitis);
        connect(OptionVaccine[0], &QRadioButton::clicked, MaskVac, [this] { MaskVac->setFocus(); });
        setDigits(MaskVac, c.vaccination);
    }
    // 4 수가, 5 병명
    auto codes = [&](const char* title, QLineEdit*& period, std::array<QLineEdit*, 2>& text,
                     std::array<QPushButton*, 2>& cmd, QListWidget*& listWidget, DmConditions::List which) {
        QWidget* w = page(title);
        auto* g = new QGridLayout(w);
        period = maskedField(kDate, w);
        g->addWidget(new QLabel(QStringLiteral("기간선택"), w), 0, 0);
        g->addWidget(period, 0, 1, 1, 3);
        text[0] = new QLineEdit(w);
        text[1] = new QLineEdit(w);
        text[1]->setReadOnly(true);
        text[0]->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText); // fee and disease codes
        text[0]->setMaximumWidth(text[0]->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000")));
        g->addWidget(
            new QLabel(which == DmConditions::FeeList ? QStringLiteral("수가코드") : QStringLiteral("병명코드"), w), 1,
            0);
        g->addWidget(text[0], 1, 1);
        g->addWidget(text[1], 1, 2, 1, 2);
        cmd[0] = new QPushButton(QStringLiteral("추가"), w);
        cmd[1] = new QPushButton(QStringLiteral("삭제"), w);
        for (QPushButton* b : cmd)
            b->setAutoDefault(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(cmd[0]);
        buttons->addWidget(cmd[1]);
        g->addLayout(buttons, 2, 0, 1, 4);
        listWidget = new QListWidget(w);
        listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QFont mono(QStringLiteral("NanumGothicCoding"));
        listWidget->setFont(mono);
        g->addWidget(listWidget, 3, 0, 1, 4);
        g->setRowStretch(3, 1);
        text[0]->installEventFilter(this);
        connect(cmd[0], &QPushButton::clicked, this, [this, which] { add(which); });
        connect(cmd[1], &QPushButton::clicked, this, [this, which] { remove(which); });
        connect(listWidget, &QListWidget::itemDoubleClicked, this, [this, which](QListWidgetItem* item) {
            c_.lists[size_t(which)].removeAt(list(which)->row(item));
            refill(which);
        });
    };
    codes("수가", MaskMedi, TextMedi, CmdMedi, ListMedi, DmConditions::FeeList);
    codes("병명", MaskDis, TextDis, CmdDis, ListDis, DmConditions::DiseaseList);
    setDigits(MaskMedi, c.feePeriod);
    setDigits(MaskDis, c.diseasePeriod);
    refill(DmConditions::FeeList);
    refill(DmConditions::DiseaseList);

    // Getting the focus selects a masked field's whole text.
    for (QLineEdit* e : {MaskArea, MaskBirth[0], MaskBirth[1], MaskReserve, MaskVac, MaskMedi, MaskDis})
        e->installEventFilter(this);
    connect(ComboQuery, &QComboBox::activated, this, [this](int i) { c_.chooseDepartment(i); });
    // The dialog opens on the tab and with the choices it was given (the search confirmed last
    // is repeated exactly); arriving at a tab afterwards puts the focus into its first field and,
    // on the birthday and vaccination tabs, sets their first choice.
    TabQuery->setCurrentIndex(c.mode);
    focusTab(c.mode);
    connect(TabQuery, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == DmConditions::BirthOrAge) OptionBirth[0]->setChecked(true);
        if (tab == DmConditions::Vaccination) OptionVaccine[0]->setChecked(true);
        focusTab(tab);
    });
    connect(CmdQuery[0], &QPushButton::clicked, this, &FrmQ13::confirm);
    connect(CmdQuery[1], &QPushButton::clicked, this, &QDialog::reject);
    resize(sizeHint().expandedTo(QSize(520, 380)));
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

void FrmQ13::focusTab(int tab) {
    switch (tab) {
    case DmConditions::Area:
        MaskArea->setFocus();
        break;
    case DmConditions::BirthOrAge:
        MaskBirth[OptionBirth[1]->isChecked() ? 1 : 0]->setFocus();
        break;
    case DmConditions::Reservation:
        MaskReserve->setFocus();
        break;
    case DmConditions::Vaccination:
        MaskVac->setFocus();
        break;
    case DmConditions::FeeItems:
        MaskMedi->setFocus();
        break;
    default:
        MaskDis->setFocus();
        break;
    }
}

bool FrmQ13::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        // A code box getting the focus forgets the name looked up: look it up again to add it.
        if (edit == TextMedi[0]) TextMedi[1]->clear();
        if (edit == TextDis[0]) TextDis[1]->clear();
    }
    if (event->type() == QEvent::KeyPress && (watched == TextMedi[0] || watched == TextDis[0])) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lookUp(watched == TextMedi[0] ? DmConditions::FeeList : DmConditions::DiseaseList);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmQ13::lookUp(DmConditions::List l) {
    QLineEdit* code = codeBox(l);
    if (code->text().trimmed().isEmpty()) return;
    QString name;
    try {
        name = c_.lookUp(l, code->text());
    } catch (const std::exception&) {
        name.clear();
    }
    if (name.isEmpty()) {
        code->selectAll();
        return;
    }
    nameBox(l)->setText(name);
    (l == DmConditions::FeeList ? CmdMedi[0] : CmdDis[0])->setFocus();
}

void FrmQ13::add(DmConditions::List l) {
    if (c_.add(l, codeBox(l)->text(), nameBox(l)->text()) == DmConditions::Added::Full)
        QMessageBox::information(this, QStringLiteral("확인"), DmConditions::fullMessage(l));
    refill(l);
    codeBox(l)->setFocus();
}

void FrmQ13::remove(DmConditions::List l) {
    QList<int> selected;
    for (QListWidgetItem* item : list(l)->selectedItems())
        selected << list(l)->row(item);
    c_.remove(l, selected);
    refill(l);
}

void FrmQ13::refill(DmConditions::List l) {
    list(l)->clear();
    list(l)->addItems(c_.lists[size_t(l)]);
}

void FrmQ13::confirm() {
    c_.mode = TabQuery->currentIndex();
    c_.area = areaDigits(MaskArea->text());
    c_.byAge = OptionBirth[1]->isChecked();
    c_.birthday = digitsOf(MaskBirth[0]);
    c_.age = digitsOf(MaskBirth[1]);
    c_.reservation = digitsOf(MaskReserve);
    c_.vaccination = digitsOf(MaskVac);
    c_.fromSchedule = OptionVaccine[1]->isChecked();
    c_.japaneseEncephalitis = CheckVac->isChecked();
    c_.feePeriod = digitsOf(MaskMedi);
    c_.diseasePeriod = digitsOf(MaskDis);
    accept();
}

bool showFrmQ13(framework::RunContext&, framework::ConditionDialog& dialog, QObject* window) {
    auto* c = dynamic_cast<DmConditions*>(&dialog);
    if (!c) return false;
    // The dialog opens on its first tab the first time, then with the choices confirmed last
    // (while the program runs).
    using core::UserSettings;
    if (const auto* last = UserSettings::lastChoice<DmConditions>(UserSettings::Dialog::Dm)) {
        if (last->department < c->departments.size()) c->chooseDepartment(last->department);
        c->mode = last->mode;
        c->area = last->area;
        c->byAge = last->byAge;
        c->birthday = last->birthday;
        c->age = last->age;
        c->reservation = last->reservation;
        c->vaccination = last->vaccination;
        c->feePeriod = last->feePeriod;
        c->diseasePeriod = last->diseasePeriod;
        c->fromSchedule = last->fromSchedule;
        c->japaneseEncephalitis = last->japaneseEncephalitis;
        c->lists = last->lists;
    } else {
        c->mode = DmConditions::Area;
    }
    FrmQ13 d(*c, qobject_cast<QWidget*>(window));
    if (d.exec() != QDialog::Accepted) return false;
    UserSettings::rememberChoice(UserSettings::Dialog::Dm, *c);
    return true;
}

static const bool registered = framework::registerDialogWindow(typeid(DmConditions), showFrmQ13);

} // namespace reports
