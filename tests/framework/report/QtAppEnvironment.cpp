// Fonts, painting and widgets need an application object; gtest_main owns main().
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class QtAppEnvironment : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "report_tests";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance()) m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication *m_app = nullptr;
};

const auto *const kEnv = testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
