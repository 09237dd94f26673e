/*
 * A toolbar date box: a masked line edit for digits, plus a button that opens a calendar popup.
 * Typed text is read by parse. typed reports a date as soon as all its digits are in, while
 * commit, run on Enter or on leaving the box, either takes the date or shows a refusal and
 * restores the held date. date_ holds the last accepted date; dateChanged fires only when it
 * changes, and never from setDate. refusing_ keeps a second commit from starting while a refusal
 * message is up.
 */
#include "framework/ui/DateField.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

namespace framework {

static void showRefusal(QWidget* parent, const QString& m) {
    QMessageBox::warning(parent, QStringLiteral("확인"), m);
}

// One shower, kept in a function-local static, is shared by all date boxes.
static std::function<void(QWidget*, const QString&)>& refusalShower() {
    static std::function<void(QWidget*, const QString&)> show = showRefusal;
    return show;
}

void DateField::setRefusalShower(std::function<void(QWidget*, const QString&)> show) {
    // Passing an empty function puts the message box back.
    refusalShower() = show ? std::move(show) : showRefusal;
}

DateField::DateField(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit_ = new QLineEdit(this);
    // Digits only; the separators are passed over as the digits are typed (or typed themselves).
    edit_->setInputMask(QStringLiteral("0000-00-00"));
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, &DateField::typed);
    row->addWidget(edit_, 1);
    drop_ = new QToolButton(this);
    drop_->setArrowType(Qt::DownArrow);
    // Narrow, so that the whole date shows in the toolbar's width.
    drop_->setFixedWidth(16);
    edit_->setTextMargins(0, 0, 0, 0);
    drop_->setFocusPolicy(Qt::NoFocus);
    drop_->setToolTip(QStringLiteral("달력에서 고르기"));
    connect(drop_, &QToolButton::clicked, this, &DateField::openCalendar);
    row->addWidget(drop_);
    // Focus given to the field goes on to the text box.
    setFocusProxy(edit_);
}

void DateField::setDate(const QDate& d) {
    date_ = d;
    showDate();
}

void DateField::showDate() {
    edit_->setText(date_.isValid() ? date_.toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

QDate DateField::parse(const QString& text, QString* problem) {
    auto fail = [problem](const QString& m) {
        if (problem) *problem = m;
        return QDate();
    };
    // The sections as typed; a mask keeps the separators, a pasted text may have none.
    QStringList parts = text.split(QRegularExpression(QStringLiteral("[-./ ]+")), Qt::SkipEmptyParts);
    // Eight digits with no separators split as 4, 2 and 2: "20250131" gives 2025, 01 and 31.
    if (parts.size() == 1 && parts[0].size() == 8) parts = {parts[0].left(4), parts[0].mid(4, 2), parts[0].mid(6, 2)};
    const QString example = QStringLiteral("(예: 2025-01-31 또는 20250131)");
    // The year needs exactly four characters, while month and day take any number. A run of
    // separators and spaces counts as one break, so a masked "2025-1 -31" reads as 2025, 1 and 31.
    if (parts.size() != 3 || parts[0].size() != 4 || parts[1].isEmpty() || parts[2].isEmpty())
        return fail(QStringLiteral("날짜를 연, 월, 일까지 모두 입력하십시오 %1.").arg(example));
    bool okY = false, okM = false, okD = false;
    const int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
    if (!okY || !okM || !okD) return fail(QStringLiteral("날짜에는 숫자만 입력하십시오 %1.").arg(example));
    const QDate date(y, m, d);
    // Years before 1900 are refused, as well as dates QDate rejects, such as 2025-02-30.
    if (!date.isValid() || y < 1900)
        return fail(QStringLiteral("%1년 %2월 %3일은 없는 날짜입니다.").arg(parts[0], parts[1], parts[2]));
    return date;
}

void DateField::typed() {
    // A date typed to its last digit counts at once; anything else waits for the box to be left
    // (a day half typed is no date yet).
    if (edit_->displayText().contains(u' ')) return;
    const QDate d = parse(edit_->displayText());
    if (d.isValid() && d != date_) {
        date_ = d;
        Q_EMIT dateChanged(d);
    }
}

bool DateField::commit() {
    // Returns false, without a second message, while a refusal is being shown.
    if (refusing_) return false;
    QString problem;
    const QDate d = parse(edit_->displayText(), &problem);
    if (d.isValid()) {
        const bool changed = d != date_;
        date_ = d;
        showDate();
        if (changed) Q_EMIT dateChanged(d);
        return true;
    }
    // Refused: the date held before is shown again and nothing else changes.
    const QString typed = edit_->displayText();
    showDate();
    // The message box runs its own event loop and takes the focus, which would fire FocusOut and
    // start a further commit; the flag holds that off until the box closes.
    refusing_ = true;
    refusalShower()(window(),
                    QStringLiteral("입력한 날짜 \"%1\" 은(는) 쓸 수 없습니다.\n%2\n\n이전 날짜 %3 로 되돌렸습니다.")
                        .arg(typed.trimmed(), problem, date_.toString(QStringLiteral("yyyy-MM-dd"))));
    refusing_ = false;
    return false;
}

bool DateField::eventFilter(QObject* o, QEvent* e) {
    if (o == edit_) {
        switch (e->type()) {
        case QEvent::FocusIn:
            // Entering the box selects the whole date, so typing replaces it.
            QTimer::singleShot(0, edit_, [this] { edit_->selectAll(); });
            break;
        case QEvent::FocusOut:
            // Queued so the commit runs once the focus change has finished; it is skipped while a
            // refusal is up.
            if (!refusing_) QTimer::singleShot(0, this, [this] { commit(); });
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (commit()) edit_->selectAll();
                // Enter is consumed whether or not the date was taken; on success the whole text
                // is selected again, ready for the next typing.
                return true;
            }
            // F4, or Alt+Down, opens the calendar.
            if (key == Qt::Key_F4 ||
                (key == Qt::Key_Down && static_cast<QKeyEvent*>(e)->modifiers() & Qt::AltModifier)) {
                openCalendar();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void DateField::openCalendar() {
    auto* popup = new QCalendarWidget(this);
    popup->setWindowFlags(Qt::Popup);
    // Deleted when closed, so each opening makes a fresh popup.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setGridVisible(true);
    if (date_.isValid()) popup->setSelectedDate(date_);
    connect(popup, &QCalendarWidget::clicked, this, [this, popup](const QDate& d) {
        const bool changed = d != date_;
        setDate(d);
        // dateChanged fires only when the clicked day differs from the held one.
        if (changed) Q_EMIT dateChanged(d);
        popup->close();
    });
    // Activation only closes the popup; the date is taken from clicked alone.
    connect(popup, &QCalendarWidget::activated, popup, &QWidget::close);
    popup->adjustSize();
    // Placed just below the field.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    popup->setFocus();
}

} // namespace framework
