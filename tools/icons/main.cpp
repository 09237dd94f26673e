// marvane-icons: draws the program's icon (an SVG picture) as the PNG icons desktops look for in
// the hicolor theme, one for each size asked:
//
//   marvane-icons app.svg OUT-FOLDER NAME 16 22 24 ...
//
// writes OUT-FOLDER/16x16/apps/NAME.png and so on. Run at build time (the package installs the
// pictures); it draws with Qt's own SVG support, as the program draws its icons.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "사용법: marvane-icons 그림.svg 폴더 이름 크기...\n");
        return 2;
    }
    const QString svg = args[1], out = args[2], name = args[3];
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "크기 '%s' 이(가) 올바르지 않습니다.\n", args[i].toUtf8().constData());
            return 2;
        }
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        const QImage picture = reader.read();
        if (picture.isNull()) {
            std::fprintf(stderr, "%s 을(를) 그릴 수 없습니다: %s\n", svg.toUtf8().constData(),
                         reader.errorString().toUtf8().constData());
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(folder, name);
        if (!QDir().mkpath(folder) || !picture.convertToFormat(QImage::Format_ARGB32).save(file, "PNG")) {
            std::fprintf(stderr, "%s 을(를) 쓸 수 없습니다.\n", file.toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
