#pragma once

// The lathe's page as a user reaches it: the simulator route the launcher
// installs, the model scope around its page, the screen started and shown.

#include "app/lathe/screens/LatheWidgets.h"
#include "app/lathe/screens/tests/LatheScreenFixture.h"
#include "app/lathe_cad/screens/LatheCadEditor.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace dorvilex::lathe::screens::test_support {

struct LatheRouteFixture : LatheScreenFixture {
    // The default machine's page at `size`, with a stand-in code list.
    void openLathe(QSize size = QSize(1280, 720))
    {
        LatheSimulatorEnv env;
        env.codeList = [](std::function<LatheCodeListInput()>) -> QWidget* {
            return new QLabel(QStringLiteral("codes"));
        };
        createLathe(env);
        screen->startUp(true);
        scope->resize(size);
        scope->show();
        QApplication::processEvents();
    }

    // The drawing editor the page holds, shown or not.
    lathe_cad::LatheCadEditor* cadEditor() const
    {
        return dynamic_cast<lathe_cad::LatheCadEditor*>(
            screen->findChild<QWidget*>(QStringLiteral("LatheCadEditor")));
    }

    // A click on the CAD-CAM half of the view switch, its slide run.
    void switchToCad()
    {
        auto* toggle = screen->findChild<LatheViewToggle*>();
        ASSERT_TRUE(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(toggle->width() * 3 / 4, toggle->height() / 2));
        clock.advance(std::chrono::milliseconds(100));
        QApplication::processEvents();
    }
};

}  // namespace dorvilex::lathe::screens::test_support
