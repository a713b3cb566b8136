#include "window/qt/startup_messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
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

// Why the desktop could not be reached, in one line: what the platform
// plugins said while trying (which plugin, which display), or else the first
// line of Qt's own last word.
[[nodiscard]] QString PlatformReason(const QString& fatal)
{
    QStringList said;
    for (const HeldMessage& message : g_held) {
        if (message.category.startsWith("qt.qpa"))
            said.append(message.text.simplified());
    }
    if (said.isEmpty())
        said.append(fatal.section(u'\n', 0, 0).simplified());
    return said.join(QStringLiteral("; "));
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs("zentavo: 需要图形桌面才能打开窗口 (a graphical desktop is needed to open the window)\n", stderr);
        std::fprintf(stderr, "zentavo: %s\n", PlatformReason(text).toLocal8Bit().constData());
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
