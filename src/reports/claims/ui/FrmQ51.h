#pragma once
// "청구 파일 선택": picking the claim files a claim report reads.

#include "reports/walks.h"

#include <QDialog>
#include <array>

class QListWidget;
class QPushButton;

namespace reports {

class FrmQ51 : public QDialog {
    Q_OBJECT
public:
    FrmQ51(const QList<ClaimFileLine>& lines, QWidget* parent = nullptr);
    QListWidget* ListQuery;
    std::array<QPushButton*, 2> CmdSelect{};
    std::array<QPushButton*, 2> CmdQuery{};
    QList<int> chosen() const;
};

// The claim reports' condition dialog: FrmQ51 over the run's claim file lines, modal over
// `window`. False when cancelled (Esc, "취소" or the close box).
bool showFrmQ51(framework::RunContext& ctx, framework::ConditionDialog& dialog, QObject* window);

} // namespace reports
