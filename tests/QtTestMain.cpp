#include <gtest/gtest.h>

#include <QApplication>

// Widget tests need an application object; without a display they draw offscreen, also when
// ctest lists the tests before running them.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
