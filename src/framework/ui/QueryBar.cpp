#include "framework/ui/QueryBar.h"

#include "framework/ui/DateField.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace framework {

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
    mask_->setMaxLength(kChartNumberMaxLength);
    connect(mask_, &QLineEdit::textEdited, this, [this](const QString& t) { q_.mask = t; });
    maskAge_ = new QLineEdit(this);
    maskAge_->setInputMask(QStringLiteral("000~000"));
    connect(maskAge_, &QLineEdit::textEdited, this, [this](const QString& t) { q_.maskAge = t; });
    mask_->installEventFilter(this);
    maskAge_->installEventFilter(this);
    auto combo = [this](ComboState* state) {
        auto* c = new QComboBox(this);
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
        auto* c = new QComboBox(this);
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
    const int rowHeight = px(315);
    for (int i = 0; i < QueryControlCount; ++i) {
        const ControlPlace& p = q_.place[size_t(i)];
        QWidget* w = widgets_[size_t(i)];
        if (p.visible) {
            w->setGeometry(px(p.left - 2580), px(p.top), px(p.width), rowHeight);
            w->show();
        } else {
            w->hide();
        }
    }
    syncing_ = false;
}

} // namespace framework
