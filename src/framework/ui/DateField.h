#pragma once
// A date box of the toolbar ("검색시작일", "검색종료일"): the date is typed as digits, with or
// without separators, over the whole text or section by section, or picked from a calendar.
// A date that does not exist is refused with a message and the box goes back to the date it
// held before.

#include <QDate>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace framework {

class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // Shows `d` (no signal).
    void setDate(const QDate& d);
    QLineEdit* edit() const { return edit_; }

    // Takes what has been typed: true when it is the date shown (or a complete, existing date,
    // which then becomes it); otherwise tells the user, shows the date held before and returns
    // false.
    bool commit();

    // The date a typed text names: "2025-01-31", "20250131", "2025-1-31"; invalid when it is
    // incomplete or does not exist. `problem` (when given) says what is wrong, in Korean.
    static QDate parse(const QString& text, QString* problem = nullptr);

    // Shows the refusal (a message box); tests replace it to read the message (none: the box).
    static void setRefusalShower(std::function<void(QWidget* parent, const QString& message)> show);

Q_SIGNALS:
    // A complete date was typed or picked.
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* edit_;
    QToolButton* drop_;
    QDate date_;
    bool refusing_ = false;
    void showDate();
    void typed();
    void openCalendar();
};

} // namespace framework
