#include "resources/version.h"
#include "window/qt/main_window.h"
#include "window/qt/startup_messages.h"
#include "window/qt/toolkit_translation.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QStyle>

int main(int argc, char* argv[])
{
    zentavo::HoldStartupMessages();
    QApplication app(argc, argv);
    zentavo::PassOnStartupMessages();

    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTAVO_DISPLAY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zentavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentavo/zentavo.ico")));
    zentavo::InstallToolkitTranslation(app);

    zentavo::MainWindow window;
    const QRect screen = window.screen()->availableGeometry();
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameSize(), screen).topLeft());
    window.show();
    return QApplication::exec();
}
