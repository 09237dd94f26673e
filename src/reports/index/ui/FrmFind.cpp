#include "reports/index/ui/FrmFind.h"

#include "core/session.h"
#include "framework/ui/GridModel.h"
#include "framework/ui/ReportCommands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace reports {

FrmFind::FrmFind(core::Session& s, const framework::QueryState& q, QWidget* parent) : QDialog(parent), s_(s), q_(q) {
    setWindowTitle(QStringLiteral("색인"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PanelFind"));
    const QDir dir(QFileInfo(s.programFile(QStringLiteral("background/x"))).absolutePath());
    const QStringList pictures = dir.entryList({QStringLiteral("통계4.*")}, QDir::Files);
    if (!pictures.isEmpty())
        top->setStyleSheet(
            QStringLiteral("QFrame#PanelFind { border-image: url(%1); }").arg(dir.filePath(pictures.first())));
    auto* fields = new QGridLayout(top);
    const char* labels[3] = {"챠트번호", "주민번호", "이름"};
    for (int i = 0; i < 2; ++i) {
        MaskFind[size_t(i)] = new QLineEdit(top);
        MaskFind[size_t(i)]->setInputMask(QStringLiteral("xxxxxx-xxxxxxx;_"));
        // Chart and registration numbers: Latin letters and digits, whatever the input method.
        MaskFind[size_t(i)]->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
        MaskFind[size_t(i)]->installEventFilter(this);
    }
    TextFind = new QLineEdit(top);
    TextFind->setObjectName(QStringLiteral("TextFind"));
    TextFind->installEventFilter(this);
    QWidget* boxes[3] = {MaskFind[0], MaskFind[1], TextFind};
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(new QLabel(QString::fromUtf8(labels[i]), top), 0, 2 * i);
        fields->addWidget(boxes[i], 0, 2 * i + 1);
    }
    PanelPercent = new QLabel(top);
    PanelPercent->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 8);
    fields->addWidget(PanelPercent, 0, 6);
    layout->addWidget(top);

    try {
        grid_.LoadFromFile(s.programFile(QStringLiteral("ss_tab/reportfind.ss3")));
    } catch (const std::exception&) {
        grid_.SetMaxCols(6); // the window still finds without its template
    }
    grid_.SetRowHeight(0, 20);
    grid_.SetShowWholeIds(s.showWholeIds);
    SpFind = new QTableView(this);
    model_ = new framework::GridModel(&grid_, SpFind);
    SpFind->setModel(model_);
    SpFind->setSelectionMode(QAbstractItemView::SingleSelection);
    SpFind->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpFind->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpFind->verticalHeader()->setDefaultSectionSize(SpFind->fontMetrics().height() + 6);
    for (int c = 1; c <= grid_.MaxCols(); ++c)
        SpFind->setColumnWidth(c - 1, int(grid_.ColWidth(c) * SpFind->fontMetrics().averageCharWidth()) + 12);
    SpFind->installEventFilter(this);
    connect(SpFind, &QTableView::doubleClicked, this, [this] { choose(); });
    layout->addWidget(SpFind, 1);
    resize(880, 480);
    if (QScreen* sc = QGuiApplication::primaryScreen()) move(sc->availableGeometry().center() - rect().center());
}

void FrmFind::FindIt(int mode) {
    const QString value =
        mode == 2 ? TextFind->text().trimmed() : MaskFind[size_t(mode)]->text().remove(u'-').remove(u'_').trimmed();
    if (value.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        reports::FindIt(s_, q_, FindMode(mode), value, grid_, [this](int p) {
            PanelPercent->setText(QStringLiteral("%1 %").arg(p));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        model_->refresh();
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        QMessageBox::warning(this, QStringLiteral("확인"), dbError ? dbError->message() : QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    model_->refresh();
    // A search of the index is a look at patients: the log names the field searched (a chart
    // number as typed; a registration number or a name never).
    framework::AccessRecord what;
    const char* fields[3] = {"챠트번호", "주민번호", "이름"};
    what.report = QStringLiteral("이름찾기 (%1)").arg(QString::fromUtf8(fields[mode]));
    if (mode == 0) what.conditions.chartNumber = value;
    what.rows = grid_.MaxRows();
    framework::logAccessOver(this, s_, what);
    PanelPercent->setText(QStringLiteral("%1 명").arg(grid_.MaxRows()));
    SpFind->setFocus();
    if (grid_.MaxRows() > 0) SpFind->setCurrentIndex(model_->index(0, 0));
}

void FrmFind::choose() {
    const QModelIndex cur = SpFind->currentIndex();
    if (grid_.MaxRows() == 0 || !cur.isValid()) return;
    const int r = cur.row() + 1;
    chosen_ = grid_.RawText(r, 1).trimmed();
    accept();
}

bool FrmFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == MaskFind[0])
                FindIt(0);
            else if (watched == MaskFind[1])
                FindIt(1);
            else if (watched == TextFind)
                FindIt(2);
            else if (watched == SpFind)
                choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

static bool attachPatientIndex() {
    // The patient chosen last while the program runs.
    auto last = std::make_shared<QString>();
    framework::ReportCommands::setPatientIndex(
        [last](core::Session& s, const framework::QueryState& q, const grid::Grid* shown, QWidget* parent) {
            {
                FrmFind find(s, q, parent);
                find.exec();
                if (!find.chosen().isEmpty()) *last = find.chosen();
            }
            // The patient chosen now, or the one chosen before when the index was closed.
            framework::PatientChoice choice{*last};
            if (shown) {
                const GridCell cell = findChartNumber(*shown, choice.chartNumber);
                choice.row = cell.row;
                choice.col = cell.col;
            }
            return choice;
        });
    return true;
}

// The toolbar's patient index opens this window.
static const bool registered = attachPatientIndex();

} // namespace reports
