// The pictures reach a program that links zentavo_resources through Qt's
// resource system, and Qt's own readers accept them.

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <gtest/gtest.h>

#include <array>

namespace {

constexpr std::array kResourcePaths = {
    ":/zentavo/banner.jpg",
    ":/zentavo/banner@2x.jpg",
    ":/zentavo/zentavo.ico",
};

// Sizes of the icon's images in file order: 16 colours, PNG, 256 colours, 32 bits.
constexpr std::array kIconSizes = {48, 32, 24, 16, 256, 48, 32, 24, 16, 64, 48, 32, 24, 16};

TEST(Resources, AreCompiledIntoTheProgram)
{
    for (const char* path : kResourcePaths) {
        QFile file(QString::fromLatin1(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        EXPECT_GT(file.size(), 0) << path;
    }
}

TEST(Resources, BannerAndTwinShareOneLogicalSize)
{
    const QImage banner(QStringLiteral(":/zentavo/banner.jpg"));
    ASSERT_FALSE(banner.isNull());
    EXPECT_EQ(banner.size(), QSize(456, 76));
    EXPECT_EQ(banner.devicePixelRatio(), 1.0);

    // Qt reads the @2x suffix as a device pixel ratio of 2, so the twin is drawn
    // at the same 456 x 76 logical size, twice as sharp.
    const QImage twin(QStringLiteral(":/zentavo/banner@2x.jpg"));
    ASSERT_FALSE(twin.isNull());
    EXPECT_EQ(twin.size(), QSize(912, 152));
    EXPECT_EQ(twin.devicePixelRatio(), 2.0);
    EXPECT_EQ(twin.deviceIndependentSize().toSize(), QSize(456, 76));
}

TEST(Resources, IconReaderDecodesEveryImage)
{
    QImageReader reader(QStringLiteral(":/zentavo/zentavo.ico"));
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.format(), "ico");
    ASSERT_EQ(reader.imageCount(), static_cast<int>(kIconSizes.size()));
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << i << ": " << reader.errorString().toStdString();
        const int side = kIconSizes[static_cast<std::size_t>(i)];
        EXPECT_EQ(image.size(), QSize(side, side)) << "image " << i;
        // Corners outside the rounded square are transparent, the middle is not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "image " << i;
        EXPECT_EQ(qAlpha(image.pixel(side / 2, side / 2)), 255) << "image " << i;
    }
}

TEST(Resources, WindowIconOffersEverySize)
{
    const QIcon icon(QStringLiteral(":/zentavo/zentavo.ico"));
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 24, 32, 48, 64, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side))) << side;
        EXPECT_EQ(icon.pixmap(QSize(side, side)).size(), QSize(side, side)) << side;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Icons and pixmaps need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
