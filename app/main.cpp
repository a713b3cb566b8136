#include "window/qt/main_window.h"
#include "window/qt/toolkit_translation.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>

namespace {

void ShowCentred(QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameSize(), screen).topLeft());
    window.show();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTAVO_DISPLAY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zentavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentavo/zentavo.ico")));
    zentavo::InstallToolkitTranslation(app);

    zentavo::MainWindow window;
    ShowCentred(window);
    return QApplication::exec();
}
