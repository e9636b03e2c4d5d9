#pragma once
// main() for the wizard's Qt tests. Before Qt starts, the whole process gets a private
// world (current directory, $HOME, $TMPDIR, the XDG folders) inside one temporary
// folder, so that whatever Qt itself writes (a file dialog's history, its runtime
// folder) stays there too and goes with it. Each test still builds its own world.

#include <QApplication>
#include <QtTest>
#include <memory>

#include "support/test_environment.h"

#define ZAR_QTEST_MAIN(TestClass)                                           \
  int main(int argc, char** argv) {                                         \
    auto world = std::make_unique<zar::testing::TTestEnvironment>();        \
    int result = 0;                                                         \
    {                                                                       \
      QApplication app(argc, argv);                                         \
      app.setAttribute(Qt::AA_Use96Dpi, true);                              \
      TestClass test;                                                       \
      QTEST_SET_MAIN_SOURCE_PATH                                            \
      result = QTest::qExec(&test, argc, argv);                             \
    }                                                                       \
    world.reset();                                                          \
    return result;                                                          \
  }
