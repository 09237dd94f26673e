/*
 * A fixed-size print settings dialog for one report view: the constructor lays out its widgets in
 * twips, fills them from the document's print settings through load, and wires every edit to
 * changed, which enables the Apply button. OK and Apply both run take, which validates every text
 * box before touching anything, copies the widgets into the document's settings, stores them with
 * WritePset and calls applied. For a fixed-layout printout, orientation and most print conditions
 * are disabled, and take leaves those fields as they were.
 */
#include "printing/ui/FrmPSet.h"

#include "core/session.h"
#include "framework/reportdocument.h"
#include "framework/reportunit.h"
#include "printing/psetstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace printing {

FrmPSet::FrmPSet(core::Session& s, framework::ReportDocument& doc, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      s_(s), doc_(doc) {
    setWindowTitle(QStringLiteral("인쇄설정"));
    // Converts twips (1440 per inch) to pixels at the widget's logical DPI, with integer
    // truncation; at 96 dpi the dialog's 8580 by 4620 twips become 572 by 308 pixels.
    auto px = [this](int twips) { return twips * logicalDpiX() / 1440; };
    auto group = [&](const char* title, int l, int t, int w, int h) {
        auto* g = new QGroupBox(QString::fromUtf8(title), this);
        g->setGeometry(px(l), px(t), px(w), px(h));
        return g;
    };
    setFixedSize(px(8580), px(4620));
    QGroupBox* orient = group("인쇄방향", 120, 120, 4080, 975);
    // The index of each radio button is the stored orientation value: load checks the button at
    // Orientation, and take writes back the index of the checked one.
    const char* o[3] = {"자동", "세로", "가로"};
    for (int i = 0; i < 3; ++i) {
        OptOrientation[size_t(i)] = new QRadioButton(QString::fromUtf8(o[i]), orient);
        OptOrientation[size_t(i)]->setGeometry(px(150 + i * 1300), px(360), px(1200), px(400));
    }
    QGroupBox* margin = group("여백설정(Cm)", 120, 1200, 4080, 975);
    const char* m[4] = {"왼쪽:", "오른쪽:", "위쪽:", "아래쪽:"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(m[i]), margin);
        // Column is i % 2 and row is i / 2, so left and right share the first row and top and
        // bottom the second; this order matches the margin arrays in load and take.
        label->setGeometry(px(150 + (i % 2) * 1950), px(300 + (i / 2) * 330), px(800), px(300));
        TextMargin[size_t(i)] = new QLineEdit(margin);
        TextMargin[size_t(i)]->setGeometry(px(950 + (i % 2) * 1950), px(300 + (i / 2) * 330), px(900), px(300));
    }
    QGroupBox* cond = group("인쇄조건", 120, 2280, 4080, 1560);
    // This order is the index take reads each flag by; index 3, border lines, is the one condition
    // that stays enabled for a fixed layout.
    const char* c[7] = {"열헤더", "줄헤더", "그리드라인", "보더라인", "데이타있는 셀만", "칼라", "그림자"};
    for (int i = 0; i < 7; ++i) {
        ChkOption[size_t(i)] = new QCheckBox(QString::fromUtf8(c[i]), cond);
        ChkOption[size_t(i)]->setGeometry(px(150 + (i % 2) * 1950), px(300 + (i / 2) * 300), px(1850), px(300));
    }
    QGroupBox* title = group("제목설정", 4320, 120, 4140, 2055);
    auto* top = new QLabel(QStringLiteral("상단:"), title);
    top->setGeometry(px(120), px(330), px(600), px(330));
    ComboTitle = new QComboBox(title);
    ComboTitle->setEditable(true);
    ComboTitle->addItems(QFontDatabase::families());
    ComboTitle->setGeometry(px(720), px(330), px(2400), px(330));
    TextTitle = new QLineEdit(title);
    TextTitle->setGeometry(px(3200), px(330), px(800), px(330));
    const char* t[5] = {"굵게", "기울임꼴", "밑줄", "취소선", "쪽번호"};
    // Only the four style boxes go in this loop; the page-number box t[4] sits on its own under
    // the bottom label.
    for (int i = 0; i < 4; ++i) {
        ChkTitle[size_t(i)] = new QCheckBox(QString::fromUtf8(t[i]), title);
        ChkTitle[size_t(i)]->setGeometry(px(720 + (i % 2) * 1650), px(750 + (i / 2) * 330), px(1600), px(330));
    }
    auto* bottom = new QLabel(QStringLiteral("하단:"), title);
    bottom->setGeometry(px(120), px(1500), px(600), px(330));
    ChkTitle[4] = new QCheckBox(QString::fromUtf8(t[4]), title);
    ChkTitle[4]->setGeometry(px(720), px(1500), px(1600), px(330));
    QGroupBox* range = group("인쇄범위", 4320, 2280, 4140, 1560);
    OptRange[0] = new QRadioButton(QStringLiteral("모두"), range);
    OptRange[0]->setGeometry(px(150), px(330), px(1200), px(330));
    OptRange[1] = new QRadioButton(QStringLiteral("선택"), range);
    OptRange[1]->setGeometry(px(150), px(800), px(900), px(330));
    TextRange[0] = new QLineEdit(range);
    TextRange[0]->setGeometry(px(1050), px(800), px(850), px(330));
    auto* from = new QLabel(QStringLiteral("부터"), range);
    from->setGeometry(px(1950), px(800), px(550), px(330));
    TextRange[1] = new QLineEdit(range);
    TextRange[1]->setGeometry(px(2500), px(800), px(850), px(330));
    auto* to = new QLabel(QStringLiteral("까지"), range);
    to->setGeometry(px(3400), px(800), px(650), px(330));
    const char* b[3] = {"확인", "취소", "적용"};
    for (int i = 0; i < 3; ++i) {
        CmdSet[size_t(i)] = new QPushButton(QString::fromUtf8(b[i]), this);
        CmdSet[size_t(i)]->setGeometry(px(5130 + i * 1110), px(3960), px(1050), px(450));
    }
    // load runs before any signal is connected below, so filling the widgets does not call changed
    // and Apply starts disabled.
    load();
    // A printout with a fixed layout takes only margins, border, title and page numbers.
    const framework::ReportUnit* unit = framework::unitFor(doc_.reportId());
    // Without a report unit for this report, the layout counts as not fixed.
    fixed_ = unit && unit->printRuleFor(doc_.view()).fixed;
    if (fixed_) {
        const QString why = QStringLiteral("이 인쇄물은 양식이 정해져 있어 이 설정을 쓰지 않습니다.");
        for (auto* r : OptOrientation) {
            r->setEnabled(false);
            r->setToolTip(why);
        }
        // Every condition except index 3 (border lines) is disabled, matching the fields take
        // skips when fixed_ is set.
        for (int i : {0, 1, 2, 4, 5, 6}) {
            ChkOption[size_t(i)]->setEnabled(false);
            ChkOption[size_t(i)]->setToolTip(why);
        }
    }
    auto change = [this] { changed(); };
    for (auto* r : OptOrientation)
        connect(r, &QRadioButton::toggled, this, change);
    for (auto* e : TextMargin)
        connect(e, &QLineEdit::textEdited, this, change);
    for (auto* k : ChkOption)
        connect(k, &QCheckBox::toggled, this, change);
    for (auto* k : ChkTitle)
        connect(k, &QCheckBox::toggled, this, change);
    connect(ComboTitle, &QComboBox::currentTextChanged, this, change);
    connect(TextTitle, &QLineEdit::textEdited, this, change);
    for (auto* e : TextRange)
        connect(e, &QLineEdit::textEdited, this, change);
    for (auto* r : OptRange)
        connect(r, &QRadioButton::toggled, this, [this] {
            const bool chosen = OptRange[1]->isChecked();
            TextRange[0]->setEnabled(chosen);
            TextRange[1]->setEnabled(chosen);
            changed();
        });
    connect(CmdSet[0], &QPushButton::clicked, this, [this] {
        // The dialog closes only when take returns true; take returns false only when a box is
        // refused, not when storing fails.
        if (take()) accept();
    });
    connect(CmdSet[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(CmdSet[2], &QPushButton::clicked, this, [this] {
        // Apply goes grey again after a successful take and stays grey until the next edit calls
        // changed.
        if (take()) CmdSet[2]->setEnabled(false);
    });
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

static QString decimal(double v) {
    // Uses the same 'g', 7-digit format that storedText uses, so a float such as 0.1f shows as
    // "0.1" rather than its full binary expansion.
    return QString::number(v, 'g', 7);
}

void FrmPSet::load() {
    const core::PrintSettings& p = doc_.printSettings();
    // Clamping keeps an out-of-range stored Orientation from indexing past the three buttons.
    OptOrientation[size_t(std::clamp<int>(p.Orientation, 0, 2))]->setChecked(true);
    const float margins[4] = {p.MarginLeft, p.MarginRight, p.MarginTop, p.MarginBottom};
    for (int i = 0; i < 4; ++i)
        TextMargin[size_t(i)]->setText(decimal(double(margins[i])));
    const qint16 flags[7] = {p.ColHeaders,    p.RowHeaders, p.GridLines, p.BorderLines,
                             p.DataCellsOnly, p.Color,      p.Shadows};
    for (int i = 0; i < 7; ++i)
        ChkOption[size_t(i)]->setChecked(flags[i] != 0);
    ComboTitle->setCurrentText(p.TitleFont);
    TextTitle->setText(decimal(double(p.TitleSize)));
    const qint16 title[4] = {p.TitleBold, p.TitleItalic, p.TitleUnderline, p.TitleStrike};
    for (int i = 0; i < 4; ++i)
        ChkTitle[size_t(i)]->setChecked(title[i] != 0);
    ChkTitle[4]->setChecked(p.PageNumbers.trimmed() == QLatin1String("1"));
    // Any PrintRange other than 1 selects "all".
    OptRange[p.PrintRange == 1 ? 1 : 0]->setChecked(true);
    TextRange[0]->setText(QString::number(p.RowFrom));
    TextRange[1]->setText(QString::number(p.RowTo));
    TextRange[0]->setEnabled(p.PrintRange == 1);
    TextRange[1]->setEnabled(p.PrintRange == 1);
    CmdSet[2]->setEnabled(false);
}

void FrmPSet::changed() {
    CmdSet[2]->setEnabled(true);
}

// Checks margins, title size, font name and both row numbers in that order; the first one refused
// shows a warning, gets focus with its text selected, and makes take return false with the
// settings untouched.
bool FrmPSet::take() {
    // Every box is read first: nothing changes unless all of them hold numbers.
    // `what`: which box and what it takes ("시작 행에는 숫자").
    auto refuse = [this](QLineEdit* box, const QString& what) {
        QMessageBox::warning(this, QStringLiteral("확인"), QStringLiteral("%1를 넣어 주십시오.").arg(what));
        box->setFocus();
        box->selectAll();
        return false;
    };
    const char* marginNames[4] = {"왼쪽 여백", "오른쪽 여백", "위쪽 여백", "아래쪽 여백"};
    float margins[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        margins[i] = TextMargin[size_t(i)]->text().trimmed().toFloat(&ok);
        // The ranges are the ones readSetting accepts, so a saved value is not rejected on the
        // next read. The negated comparison also refuses NaN, for which both comparisons are
        // false.
        if (!ok || !(margins[i] >= 0 && margins[i] <= kMaxMarginCm))
            return refuse(TextMargin[size_t(i)],
                          QStringLiteral("%1에는 0 ~ %2 (cm) 사이의 숫자")
                              .arg(QString::fromUtf8(marginNames[i]), QString::number(kMaxMarginCm)));
    }
    bool ok = false;
    const float size = TextTitle->text().trimmed().toFloat(&ok);
    if (!ok || !(size >= kMinTitleSize && size <= kMaxTitleSize))
        return refuse(TextTitle, QStringLiteral("제목 글자 크기에는 %1 ~ %2 사이의 숫자")
                                     .arg(QString::number(kMinTitleSize), QString::number(kMaxTitleSize)));
    // An empty font name would be stored and then refused when the settings are read again.
    if (ComboTitle->currentText().trimmed().isEmpty())
        return refuse(ComboTitle->lineEdit(), QStringLiteral("제목 글꼴 이름"));
    // ok is reused for both row boxes; any whole number is taken here.
    const int from = TextRange[0]->text().trimmed().toInt(&ok);
    if (!ok) return refuse(TextRange[0], QStringLiteral("시작 행에는 숫자"));
    const int to = TextRange[1]->text().trimmed().toInt(&ok);
    if (!ok) return refuse(TextRange[1], QStringLiteral("끝 행에는 숫자"));

    core::PrintSettings& p = doc_.printSettings();
    p.MarginLeft = margins[0];
    p.MarginRight = margins[1];
    p.MarginTop = margins[2];
    p.MarginBottom = margins[3];
    // Border lines is written even for a fixed layout; bool converts to 1 or 0 in the qint16
    // field.
    p.BorderLines = ChkOption[3]->isChecked();
    p.TitleFont = ComboTitle->currentText();
    p.TitleSize = size;
    p.TitleBold = ChkTitle[0]->isChecked();
    p.TitleItalic = ChkTitle[1]->isChecked();
    p.TitleUnderline = ChkTitle[2]->isChecked();
    p.TitleStrike = ChkTitle[3]->isChecked();
    // "1" and "0" are the only texts readSetting accepts for the page-number setting.
    p.PageNumbers = ChkTitle[4]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // Settings a fixed layout does not use stay as they were.
    if (!fixed_) {
        // load leaves exactly one radio button checked, so this picks that one index.
        for (int i = 0; i < 3; ++i)
            if (OptOrientation[size_t(i)]->isChecked()) p.Orientation = qint16(i);
        p.ColHeaders = ChkOption[0]->isChecked();
        p.RowHeaders = ChkOption[1]->isChecked();
        p.GridLines = ChkOption[2]->isChecked();
        p.DataCellsOnly = ChkOption[4]->isChecked();
        p.Color = ChkOption[5]->isChecked();
        p.Shadows = ChkOption[6]->isChecked();
    }
    // PrintRange, RowFrom and RowTo are not among the settings WritePset stores, so they live only
    // in the document's settings, and ReadPset resets them the next time settings are loaded.
    p.PrintRange = OptRange[1]->isChecked() ? 1 : 0;
    p.RowFrom = from;
    p.RowTo = to;
    // When storing fails, the user is warned, but the document already holds the new values, so
    // applied still runs and take still returns true.
    problem_ = WritePset(s_, p, doc_.reportId(), doc_.view());
    if (!problem_.isEmpty()) QMessageBox::warning(this, QStringLiteral("확인"), problem_);
    if (applied) applied();
    return true;
}

} // namespace printing
