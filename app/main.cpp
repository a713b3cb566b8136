#include "resources/version.h"
#include "window/qt/main_window.h"
#include "window/qt/toolkit_translation.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QScreen>
#include <QStyle>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Qt's messages while the application connects to the desktop are held back.
// If it connects, they are passed on as they came; if it cannot, Qt would
// print its advice to reinstall and abort, so the user reads one line saying
// what is missing instead, and the program ends with status 1.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler g_passOn = nullptr;
std::vector<HeldMessage> g_held;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("zentavo: 需要图形桌面才能打开窗口 (a graphical desktop is needed to open the window)\n", stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    g_held.push_back({type, QByteArray(context.category), text});
}

void HoldStartupMessages() { g_passOn = qInstallMessageHandler(&HoldMessage); }

void PassOnStartupMessages()
{
    qInstallMessageHandler(g_passOn);
    for (const HeldMessage& message : g_held)
        g_passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
    g_held.clear();
}

void ShowCentred(QWidget& window)
{
    const QRect screen = window.screen()->availableGeometry();
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameSize(), screen).topLeft());
    window.show();
}

}  // namespace

int main(int argc, char* argv[])
{
    HoldStartupMessages();
    QApplication app(argc, argv);
    PassOnStartupMessages();

    QApplication::setApplicationName(QStringLiteral("Zentavo"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTAVO_DISPLAY_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zentavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentavo/zentavo.ico")));
    zentavo::InstallToolkitTranslation(app);

    zentavo::MainWindow window;
    ShowCentred(window);
    return QApplication::exec();
}
