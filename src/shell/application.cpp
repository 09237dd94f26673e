#include "shell/application.h"

#include "core/session.h"
#include "printing/fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QResizeEvent>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <vector>

namespace shell {

void useKoreanTexts() {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    for (const char* catalogue : {"qtbase", "qt"}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QLocale(QLocale::Korean), QString::fromLatin1(catalogue), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

QIcon programIcon(const core::Session& s, const QString& name) {
    return QIcon(s.programFile(QStringLiteral("icons/%1.svg").arg(name)));
}

QString backgroundPicture(const core::Session& s, const QString& name) {
    const QDir dir(QFileInfo(s.programFile(QStringLiteral("background/") + name)).absolutePath());
    const QStringList found = dir.entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

namespace {

// The guide's window: every picture as wide as the window leaves room for, and never wider than
// the picture itself, again whenever the window changes its width.
class GuideBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    void fitPictures() {
        const int room = std::max(80, viewport()->width() - 2 * int(document()->documentMargin()) - 4);
        struct Change {
            int position, length;
            QTextImageFormat format;
        };
        std::vector<Change> changes;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isImageFormat()) continue;
                QTextImageFormat f = fragment.charFormat().toImageFormat();
                const QSize natural = pictureSize(f.name());
                if (natural.isEmpty()) continue;
                const int width = std::min(natural.width(), room);
                if (int(f.width()) == width) continue;
                f.setWidth(width);
                f.setHeight(double(natural.height()) * width / natural.width());
                changes.push_back({fragment.position(), fragment.length(), f});
            }
        if (changes.empty()) return;
        QTextCursor c(document());
        c.beginEditBlock();
        for (const Change& ch : changes) {
            c.setPosition(ch.position);
            c.setPosition(ch.position + ch.length, QTextCursor::KeepAnchor);
            c.setCharFormat(ch.format);
        }
        c.endEditBlock();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QTextBrowser::resizeEvent(e);
        if (e->size().width() != e->oldSize().width()) fitPictures();
    }
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        QTextBrowser::doSetSource(name, type);
        fitPictures();
    }

private:
    // The picture's own size, read from its file beside the guide.
    QSize pictureSize(const QString& name) {
        auto found = sizes_.constFind(name);
        if (found != sizes_.constEnd()) return *found;
        const QUrl url = source().resolved(QUrl(name));
        const QSize size = url.isLocalFile() ? QImageReader(url.toLocalFile()).size() : QSize();
        sizes_.insert(name, size);
        return size;
    }
    QHash<QString, QSize> sizes_;
};

} // namespace

void showGuide(const core::Session& s, QPointer<QTextBrowser>& window, QWidget* parent) {
    const QString guide = s.programFile(QStringLiteral("docs/guide.md"));
    if (guide.isEmpty() || !QFileInfo::exists(guide)) {
        QMessageBox::information(parent, QStringLiteral("확인"),
                                 QStringLiteral("사용 설명서 파일(docs/guide.md)을 찾지 못했습니다."));
        return;
    }
    if (!window) {
        window = new GuideBrowser(nullptr);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Marvane 통계 사용 설명서"));
        window->setOpenExternalLinks(true);
        window->resize(900, 760);
    }
    window->setSearchPaths({QFileInfo(guide).absolutePath()});
    window->setSource(QUrl::fromLocalFile(guide), QTextDocument::MarkdownResource);
    window->show();
    window->raise();
}

QString clinicFolderProblem(const QString& folder) {
    if (folder.isEmpty()) return QStringLiteral("폴더를 고르지 않았습니다.");
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("setup.mdb"))))
        return QStringLiteral("%1 에는 setup.mdb 가 없습니다. 진료 프로그램의 폴더가 아닙니다.")
            .arg(QDir::toNativeSeparators(folder));
    try {
        core::Session s;
        s.setAppPath(folder);
        s.LoadSetupMatrix();
    } catch (const core::ConfigError& e) {
        return QStringLiteral("%1 의 설정을 읽을 수 없습니다: %2").arg(QDir::toNativeSeparators(folder), e.message());
    }
    return QString();
}

QString chooseClinicFolder(const QString& remembered, const std::function<QString(const QString&)>& ask,
                           const std::function<void(const QString&)>& remember) {
    if (!remembered.isEmpty() && clinicFolderProblem(remembered).isEmpty()) return remembered;
    const QString wanted = QStringLiteral("진료 프로그램의 폴더(setup.mdb 가 있는 폴더)를 골라 주십시오. "
                                          "한 번 고르면 기억합니다.");
    QString why = remembered.isEmpty() ? wanted : clinicFolderProblem(remembered) + u'\n' + wanted;
    for (;;) {
        const QString folder = ask(why);
        if (folder.isEmpty()) return QString();
        const QString problem = clinicFolderProblem(folder);
        if (problem.isEmpty()) {
            remember(folder);
            return folder;
        }
        why = problem + u'\n' + wanted;
    }
}

bool rememberedShowWholeIds() {
    return QSettings().value(QStringLiteral("showWholeIds"), false).toBool();
}

void rememberShowWholeIds(bool on) {
    QSettings().setValue(QStringLiteral("showWholeIds"), on);
}

} // namespace shell
