#pragma once
// The query-condition controls of the toolbar panel, mirroring QueryState.

#include "framework/querytoolbar.h"

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QLineEdit;

namespace framework {

class DateField;
class ReportDocument;

class QueryBar : public QWidget {
    Q_OBJECT
public:
    QueryBar(QueryState& state, QueryToolbar& toolbar, std::function<ReportDocument*()> active, QWidget* parent);
    // Shows the state's controls, lists and values.
    void sync();
    QWidget* control(QueryControl c) const { return widgets_[size_t(c)]; }
    // Takes the dates typed into the shown date boxes; false (the user told) when one of them
    // does not hold a date that exists.
    bool commitDates();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QueryState& q_;
    QueryToolbar& bar_;
    std::function<ReportDocument*()> active_;
    DateField *dateS_, *dateE_;
    QLineEdit *mask_, *maskAge_;
    std::array<QComboBox*, 5> combo_{};
    QComboBox *comboY_, *comboM_;
    std::array<QComboBox*, 3> sel_{};
    std::array<QWidget*, QueryControlCount> widgets_{};
    bool syncing_ = false;
    ComboState& stateOf(QComboBox* box);
    // Names every condition in the report's words: short names in empty boxes, tooltips that say
    // what each choice does.
    void labelConditions();
    // The width a control needs to show its text (or its name while empty) whole.
    int neededWidth(QWidget* w) const;
};

} // namespace framework
