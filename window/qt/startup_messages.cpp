#include "window/qt/startup_messages.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zentavo {
namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A message handler is a plain function, so what it holds lives here.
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

}  // namespace

void HoldStartupMessages() { g_passOn = qInstallMessageHandler(&HoldMessage); }

void PassOnStartupMessages()
{
    qInstallMessageHandler(g_passOn);
    for (const HeldMessage& message : g_held)
        g_passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category.constData()), message.text);
    g_held.clear();
}

}  // namespace zentavo
