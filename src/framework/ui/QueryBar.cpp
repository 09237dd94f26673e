#include "framework/ui/QueryBar.h"

#include "framework/ui/DateField.h"

#include "framework/reportdocument.h"
#include "framework/reportunit.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>
#include <map>

namespace framework {

namespace {

// A condition's list: shows its short name (in grey) when its empty entry is chosen, so that a
// box says what it is for before anything is chosen.
class ConditionCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void setEmptyText(const QString& t) {
        setProperty("emptyText", t);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QString empty = property("emptyText").toString();
        if (opt.currentText.isEmpty() && !empty.isEmpty()) {
            opt.currentText = empty;
            const QColor grey = palette().color(QPalette::PlaceholderText);
            opt.palette.setColor(QPalette::ButtonText, grey);
            opt.palette.setColor(QPalette::Text, grey);
        }
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

// A masked box (the age range) that shows its name while it is empty and not being typed in.
class HintEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QString hint;

protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        QString digits = text();
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (hasFocus() || !digits.isEmpty() || hint.isEmpty()) return;
        QPainter p(this);
        QStyleOptionFrame opt;
        initStyleOption(&opt);
        const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(3, 0, -2, 0);
        p.fillRect(r, palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, hint);
    }
};

// What the empty entry of each list of the first row means.
const char* conditionTip(QueryControl c) {
    switch (c) {
    case QueryControl::Combo0:
        return "보험구분 전체: 보험구분을 가리지 않습니다";
    case QueryControl::Combo1:
        return "내원구분 전체: 내원구분을 가리지 않습니다";
    case QueryControl::Combo2:
        return "진료구분 전체: 진료구분을 가리지 않습니다";
    case QueryControl::Combo3:
        return "진료과 전체: 모든 진료과를 읽습니다";
    case QueryControl::Combo4:
        return "진료실 전체: 진료실을 가리지 않습니다";
    case QueryControl::ComboM:
        return "월 전체: 한 해 전체 (청구 보고서는 청구 파일을 골라 읽습니다)";
    default:
        return "";
    }
}

} // namespace

QueryBar::QueryBar(QueryState& q, QueryToolbar& bar, std::function<ReportDocument*()> active, QWidget* parent)
    : QWidget(parent), q_(q), bar_(bar), active_(std::move(active)) {
    auto date = [this](QDate* target) {
        auto* d = new DateField(this);
        connect(d, &DateField::dateChanged, this, [this, target](const QDate& v) {
            if (!syncing_) *target = v;
        });
        return d;
    };
    dateS_ = date(&q_.dateS);
    dateE_ = date(&q_.dateE);
    mask_ = new QLineEdit(this);
    mask_->setPlaceholderText(QStringLiteral("챠트번호"));
    mask_->setMaxLength(kChartNumberMaxLength);
    // Chart numbers are Latin letters and digits: an input method left in Hangul mode would
    // make "ㅁ00001" of "a00001".
    mask_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    connect(mask_, &QLineEdit::textEdited, this, [this](const QString& t) { q_.mask = t; });
    auto* age = new HintEdit(this);
    age->hint = QStringLiteral("나이 (예: 020~040)");
    maskAge_ = age;
    maskAge_->setInputMask(QStringLiteral("000~000"));
    connect(maskAge_, &QLineEdit::textEdited, this, [this](const QString& t) { q_.maskAge = t; });
    mask_->installEventFilter(this);
    maskAge_->installEventFilter(this);
    auto combo = [this](ComboState* state) {
        auto* c = new ConditionCombo(this);
        c->setMaxVisibleItems(20);
        connect(c, &QComboBox::activated, this, [this, state](int i) {
            if (!syncing_) state->index = i;
        });
        return c;
    };
    for (int i = 0; i < 5; ++i)
        combo_[size_t(i)] = combo(&q_.combo[size_t(i)]);
    comboY_ = combo(&q_.comboY);
    comboM_ = combo(&q_.comboM);
    for (int i = 0; i < 3; ++i) {
        auto* c = new ConditionCombo(this);
        connect(c, &QComboBox::activated, this, [this, i](int idx) {
            if (syncing_) return;
            q_.sel[size_t(i)].index = idx;
            bar_.QComboSel_Click(i, active_());
        });
        sel_[size_t(i)] = c;
    }
    widgets_ = {dateS_,    dateE_,    mask_,   maskAge_, combo_[0], combo_[1], combo_[2],
                combo_[3], combo_[4], comboY_, comboM_,  sel_[0],   sel_[1],   sel_[2]};
    for (int i = 0; i < QueryControlCount; ++i) {
        widgets_[size_t(i)]->setToolTip(toolTipOf(QueryControl(i)));
        widgets_[size_t(i)]->hide();
    }
}

bool QueryBar::eventFilter(QObject* o, QEvent* e) {
    // Entering the chart-number or age box selects its text, so typing replaces it.
    if (e->type() == QEvent::FocusIn && (o == mask_ || o == maskAge_)) {
        auto* edit = static_cast<QLineEdit*>(o);
        QTimer::singleShot(0, edit, [edit, this] { edit->setSelection(0, edit == mask_ ? 14 : 7); });
    }
    return QWidget::eventFilter(o, e);
}

bool QueryBar::commitDates() {
    for (DateField* d : {dateS_, dateE_})
        if (!d->isHidden() && !d->commit()) {
            d->setFocus();
            return false;
        }
    return true;
}

void QueryBar::labelConditions() {
    // The first row's lists: their name when nothing is chosen, what an entry means on hovering.
    auto label = [](QComboBox* box, QueryControl c, const QString& empty) {
        static_cast<ConditionCombo*>(box)->setEmptyText(empty);
        for (int e = 0; e < box->count(); ++e)
            if (box->itemText(e).isEmpty()) box->setItemData(e, QString::fromUtf8(conditionTip(c)), Qt::ToolTipRole);
    };
    for (int i = 0; i < 5; ++i) {
        const auto c = QueryControl(int(QueryControl::Combo0) + i);
        label(combo_[size_t(i)], c, toolTipOf(c) + QStringLiteral(" 전체"));
    }
    label(comboM_, QueryControl::ComboM, QStringLiteral("월 전체"));
    // The option lists, in the words of the report in front.
    const ReportDocument* doc = active_ ? active_() : nullptr;
    const ReportUnit* unit = doc ? unitFor(doc->reportId()) : nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* box = static_cast<ConditionCombo*>(sel_[size_t(i)]);
        const OptionList* help =
            unit && size_t(i) < unit->toolbar.lists.size() ? &unit->toolbar.lists[size_t(i)] : nullptr;
        box->setEmptyText(help ? help->empty : QString());
        QString tip = help ? help->label : QString();
        for (int e = 0; e < box->count(); ++e) {
            const QString what = help ? help->tips.value(e) : QString();
            box->setItemData(e, what.isEmpty() ? QVariant() : QVariant(what), Qt::ToolTipRole);
            if (!what.isEmpty()) {
                const QString entry = box->itemText(e).isEmpty() ? help->empty : box->itemText(e);
                tip += QStringLiteral("\n  %1: %2").arg(entry, what);
            }
        }
        box->setToolTip(tip);
    }
}

int QueryBar::neededWidth(QWidget* w) const {
    const QFontMetrics fm(w->font());
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        QString shown = box->currentText();
        if (shown.isEmpty()) shown = box->property("emptyText").toString();
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        const QSize text(fm.horizontalAdvance(shown) + 4, fm.height());
        return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box).width();
    }
    if (auto* date = qobject_cast<DateField*>(w)) return date->sizeHint().width();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        return fm.horizontalAdvance(shown) + 12;
    }
    return 0;
}

void QueryBar::sync() {
    syncing_ = true;
    const int dpi = logicalDpiX();
    auto px = [dpi](int twips) { return twips * dpi / 1440; };
    dateS_->setDate(q_.dateS);
    dateE_->setDate(q_.dateE);
    mask_->setText(q_.mask);
    maskAge_->setText(q_.maskAge);
    auto fill = [](QComboBox* box, const ComboState& st) {
        QStringList now;
        for (int i = 0; i < box->count(); ++i)
            now << box->itemText(i);
        if (now != st.items) {
            box->clear();
            box->addItems(st.items);
        }
        box->setCurrentIndex(st.index);
    };
    for (int i = 0; i < 5; ++i)
        fill(combo_[size_t(i)], q_.combo[size_t(i)]);
    fill(comboY_, q_.comboY);
    fill(comboM_, q_.comboM);
    for (int i = 0; i < 3; ++i)
        fill(sel_[size_t(i)], q_.sel[size_t(i)]);
    labelConditions();
    const int rowHeight = px(315);
    // Each row keeps its controls' order and places, but none is narrower than the text it shows
    // (a date, "월 전체" in a larger font): a wider one moves the rest of its row along.
    std::map<int, std::vector<int>> rows; // top -> the row's controls
    for (int i = 0; i < QueryControlCount; ++i) {
        if (q_.place[size_t(i)].visible)
            rows[q_.place[size_t(i)].top].push_back(i);
        else
            widgets_[size_t(i)]->hide();
    }
    for (auto& [top, row] : rows) {
        std::sort(row.begin(), row.end(),
                  [this](int a, int b) { return q_.place[size_t(a)].left < q_.place[size_t(b)].left; });
        int right = 0, placedRight = 0; // where the row's last control ends: as placed, as laid out
        for (int i : row) {
            const ControlPlace& p = q_.place[size_t(i)];
            QWidget* w = widgets_[size_t(i)];
            const int gap = right > 0 ? std::max(0, px(p.left - 2580) - placedRight) : 0;
            const int x = std::max(px(p.left - 2580), right + gap);
            const int width = std::max(px(p.width), neededWidth(w));
            w->setGeometry(x, px(top), width, rowHeight);
            w->show();
            right = x + width;
            placedRight = px(p.left - 2580 + p.width);
        }
    }
    syncing_ = false;
}

} // namespace framework
