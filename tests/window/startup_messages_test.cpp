#include "window/qt/startup_messages.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace zentavo {
namespace {

Q_LOGGING_CATEGORY(kTestCategory, "zentavo.test")

// What reached the handler that stood before the messages were held.
struct Received {
    QtMsgType type;
    QByteArray category;
    QString text;

    bool operator==(const Received& other) const
    {
        return std::tie(type, category, text) == std::tie(other.type, other.category, other.text);
    }
};

std::vector<Received> g_received;

void Receive(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_received.push_back({type, QByteArray(context.category), text});
}

void PrintTo(const Received& received, std::ostream* out)
{
    *out << received.type << ' ' << received.category.constData() << ": " << received.text.toStdString();
}

TEST(StartupMessages, AreHeldUntilPassedOnAsTheyCame)
{
    g_received.clear();
    const QtMessageHandler before = qInstallMessageHandler(&Receive);
    HoldStartupMessages();
    qWarning("first");
    qCWarning(kTestCategory, "second");
    qCritical("third");
    EXPECT_TRUE(g_received.empty()) << "a message went on while they were held";

    PassOnStartupMessages();
    const std::vector<Received> expected = {
        {QtWarningMsg, "default", "first"},
        {QtWarningMsg, "zentavo.test", "second"},
        {QtCriticalMsg, "default", "third"},
    };
    EXPECT_EQ(g_received, expected);

    // From then on each goes straight to that handler, and none comes twice.
    qWarning("after");
    ASSERT_EQ(g_received.size(), expected.size() + 1);
    EXPECT_EQ(g_received.back(), (Received{QtWarningMsg, "default", "after"}));
    qInstallMessageHandler(before);
}

Q_LOGGING_CATEGORY(kPlatformCategory, "qt.qpa.xcb")
Q_LOGGING_CATEGORY(kPluginCategory, "qt.qpa.plugin")

// Qt's words as it fails to reach the desktop, in the order it says them: the
// platform plugin's, then its own advice to reinstall.
TEST(StartupMessages, AFatalOneEndsTheProgramWithTheNeedAndThePlatformsReasonAndStatusOne)
{
    EXPECT_EXIT(
        {
            HoldStartupMessages();
            qWarning("held, never shown");
            qCWarning(kPlatformCategory, "could not connect to display :99");
            qCInfo(kPluginCategory, "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
            qFatal("This application failed to start because no Qt platform plugin could be initialized.\n\nAvailable "
                   "platform plugins are: offscreen, xcb.");
        },
        ::testing::ExitedWithCode(1),
        "^zentavo: 需要图形桌面才能打开窗口 [^\n]*\n"
        "zentavo: could not connect to display :99; Could not load the Qt platform plugin \"xcb\" in \"\" even though "
        "it was found\\.\n$");
    // Without a word from a plugin, the first line of Qt's own.
    EXPECT_EXIT(
        {
            HoldStartupMessages();
            qFatal("no platform at all\nsecond line");
        },
        ::testing::ExitedWithCode(1), "^zentavo: 需要图形桌面才能打开窗口 [^\n]*\nzentavo: no platform at all\n$");
}

}  // namespace
}  // namespace zentavo
