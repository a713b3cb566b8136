// The Qt window's tests run in one QApplication, on the one thread, as the
// program does. Options after GoogleTest's own:
//   --scale-factor=N   a screen of N device pixels to the pixel
//   --env=NAME=VALUE   a variable of the environment set before Qt starts, as
//                      fontconfig's set-up; a second variable in a discovered
//                      test's ENVIRONMENT would not reach it
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as CTest's discovery does at build time, needs no window system.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // A death test starts a fresh copy of this program, so no Qt thread is forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string_view scaleFlag = "--scale-factor=";
    const std::string_view environmentFlag = "--env=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(scaleFlag))
            qputenv("QT_SCALE_FACTOR", QByteArray(arg.substr(scaleFlag.size()).data()));
        if (arg.starts_with(environmentFlag)) {
            const std::string_view setting = arg.substr(environmentFlag.size());
            const std::size_t equals = setting.find('=');
            qputenv(std::string(setting.substr(0, equals)).c_str(), QByteArray(setting.substr(equals + 1).data()));
        }
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
