#pragma once
// The right end of the main window's status line: while a report runs, its progress and
// "중지"; after a run, how many files it expected and did not find (a click lists them).

#include <QObject>
#include <QStringList>
#include <functional>

class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

namespace shell {

class RunPanel : public QObject {
    Q_OBJECT
public:
    // `missingOfFront` gives the files the last run of the report in front missed.
    RunPanel(QWidget& window, QStatusBar& bar, std::function<QStringList()> missingOfFront);

    // A run starts: the bar shows that it is busy until the report says how far it is.
    void begin();
    void progress(int percent);
    void end();
    // "중지" was pressed (or the user agreed to stop the run to close something).
    bool stopRequested() const { return stopRequested_; }
    void requestStop() { stopRequested_ = true; }
    // Shows the note of the files the report in front missed (nothing while a run goes on).
    void showMissingFiles(bool running);
    void hideMissingFiles();

    QProgressBar* progressBar() const { return progress_; }
    QPushButton* stopButton() const { return stop_; }

private:
    QWidget& window_;
    std::function<QStringList()> missingOfFront_;
    QProgressBar* progress_;
    QPushButton* stop_;
    QToolButton* missing_;
    bool stopRequested_ = false;
};

} // namespace shell
