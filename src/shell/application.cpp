#include "shell/application.h"

#include "core/session.h"
#include "printing/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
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

int twips(const QWidget* w, int twips) {
    return twips * w->logicalDpiX() / 1440;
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

// Draws the guide's pictures at the size the window gives them, scaled smoothly: the text
// layout's own drawing picks pixels, and a screenshot shrunk that way loses half its lines of
// text. A picture is scaled once for each size it is shown at.
class SmoothPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* doc, int, const QTextFormat& format) override {
        const QTextImageFormat f = format.toImageFormat();
        const bool hasWidth = f.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = f.hasProperty(QTextFormat::ImageHeight);
        if (hasWidth && hasHeight) return QSizeF(f.width(), f.height());
        const QSizeF own = picture(doc, f.name()).size();
        if (own.isEmpty()) return QSizeF(hasWidth ? f.width() : 0, hasHeight ? f.height() : 0);
        if (hasWidth) return QSizeF(f.width(), f.width() * own.height() / own.width());
        if (hasHeight) return QSizeF(f.height() * own.width() / own.height(), f.height());
        return own;
    }

    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int,
                    const QTextFormat& format) override {
        const QString name = format.toImageFormat().name();
        const QImage& own = picture(doc, name);
        if (own.isNull() || rect.isEmpty()) return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize pixels = (rect.size() * ratio).toSize();
        Scaled& s = scaled_[name];
        if (s.pixmap.isNull() || s.pixels != pixels) {
            s.pixels = pixels;
            s.pixmap = QPixmap::fromImage(
                own.size() == pixels ? own : own.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        painter->drawPixmap(rect, s.pixmap, QRectF(s.pixmap.rect()));
    }

private:
    // The picture as the document has it (read from its file beside the guide the first time).
    const QImage& picture(QTextDocument* doc, const QString& name) {
        auto found = pictures_.constFind(name);
        if (found != pictures_.constEnd()) return *found;
        const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(name));
        QImage image;
        if (data.userType() == QMetaType::QImage)
            image = data.value<QImage>();
        else if (data.userType() == QMetaType::QPixmap)
            image = data.value<QPixmap>().toImage();
        else if (data.userType() == QMetaType::QByteArray)
            image.loadFromData(data.toByteArray());
        return *pictures_.insert(name, image);
    }
    struct Scaled {
        QSize pixels;
        QPixmap pixmap;
    };
    QHash<QString, QImage> pictures_;
    QHash<QString, Scaled> scaled_; // the size each picture was last shown at
};

} // namespace

QString headingAnchor(const QString& heading) {
    QString out;
    for (const QChar c : heading.trimmed()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            out += c.toLower();
        else if (c.isSpace())
            out += u'-';
    }
    return out;
}

namespace {

// The guide's window: every picture as wide as the window leaves room for, and never wider than
// the picture itself, again whenever the window changes its width. Its headings are anchors
// named as where the guide is read on the web, so that its links to its own headings work.
class GuideBrowser : public QTextBrowser {
public:
    explicit GuideBrowser(QWidget* parent) : QTextBrowser(parent), pictures_(new SmoothPictures(this)) {}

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
        document()->documentLayout()->registerHandler(QTextFormat::ImageObject, pictures_);
        // A guide loaded afresh (a link within it changes nothing here).
        nameHeadings();
        fitPictures();
        if (!name.fragment().isEmpty()) scrollToAnchor(name.fragment());
    }

private:
    // Every heading an anchor named by headingAnchor; a name used before gets "-1", "-2", ...
    void nameHeadings() {
        QHash<QString, int> used;
        QTextCursor c(document());
        c.beginEditBlock();
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            if (b.blockFormat().headingLevel() == 0 || b.length() <= 1) continue;
            QString name = headingAnchor(b.text());
            const int n = used.value(name, 0);
            used.insert(name, n + 1);
            if (n > 0) name += QStringLiteral("-%1").arg(n);
            if (b.begin().fragment().charFormat().anchorNames() == QStringList{name}) continue;
            QTextCharFormat anchor;
            anchor.setAnchor(true);
            anchor.setAnchorNames({name});
            c.setPosition(b.position());
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            c.mergeCharFormat(anchor);
        }
        c.endEditBlock();
    }

    // The picture's own size, read from its file beside the guide.
    QSize pictureSize(const QString& name) {
        auto found = sizes_.constFind(name);
        if (found != sizes_.constEnd()) return *found;
        const QUrl url = source().resolved(QUrl(name));
        const QSize size = url.isLocalFile() ? QImageReader(url.toLocalFile()).size() : QSize();
        sizes_.insert(name, size);
        return size;
    }
    SmoothPictures* pictures_;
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

} // namespace shell

#include "application.moc"
