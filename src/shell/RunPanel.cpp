#include "shell/RunPanel.h"

#include "framework/runner.h"
#include "shell/application.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace shell {

RunPanel::RunPanel(QWidget& window, QStatusBar& bar, std::function<QStringList()> missingOfFront)
    : QObject(&window), window_(window), missingOfFront_(std::move(missingOfFront)) {
    progress_ = new QProgressBar(&window);
    progress_->setObjectName(QStringLiteral("PanelProgress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setFixedWidth(twips(&window, 3135));
    // Shown only while a report runs; kept apart from the messages, which never cover it.
    progress_->hide();
    bar.addPermanentWidget(progress_);
    // Stops a long run; shown only while one runs.
    stop_ = new QPushButton(QStringLiteral("중지"), &window);
    stop_->setObjectName(QStringLiteral("CmdStop"));
    stop_->setToolTip(QStringLiteral("보고서 만들기를 멈춥니다 (읽은 만큼만 보입니다)"));
    stop_->hide();
    connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    bar.addPermanentWidget(stop_);
    // The files the last run of the report in front expected and did not find; a click lists them.
    missing_ = new QToolButton(&window);
    missing_->setObjectName(QStringLiteral("CmdMissingFiles"));
    missing_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    missing_->setAutoRaise(true);
    missing_->setToolTip(QStringLiteral("보고서가 읽으려던 파일 가운데 없는 것을 보여 줍니다"));
    missing_->hide();
    connect(missing_, &QToolButton::clicked, this, [this] {
        if (const QStringList files = missingOfFront_(); !files.isEmpty())
            QMessageBox::information(&window_, QStringLiteral("없는 파일"), framework::missingFilesList(files));
    });
    bar.addPermanentWidget(missing_);
}

void RunPanel::begin() {
    stopRequested_ = false;
    progress_->setRange(0, 0);
    progress_->show();
    stop_->show();
    missing_->hide();
}

void RunPanel::progress(int percent) {
    // Until a report says how far it is, the bar shows that it is busy.
    if (percent > 0 && progress_->maximum() == 0) progress_->setRange(0, 100);
    if (progress_->maximum() > 0) progress_->setValue(percent);
}

void RunPanel::end() {
    stop_->hide();
    progress_->hide();
    progress_->setRange(0, 100);
    progress_->setValue(0);
}

void RunPanel::showMissingFiles(bool running) {
    const QStringList files = missingOfFront_();
    missing_->setText(framework::missingFilesNote(files));
    missing_->setVisible(!files.isEmpty() && !running);
}

void RunPanel::hideMissingFiles() {
    missing_->hide();
}

} // namespace shell
