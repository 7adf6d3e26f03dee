#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/sketcher_view/CadCamViewer.h"

#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace dorvilex::cad::testing {

// Asks the sketch page `script` again and again until its answer, as text,
// is `expected`, for at most `ms`; a failure names the last answer heard.
inline ::testing::AssertionResult pageAnswers(CadCamViewer& page, const QString& script,
                                              const QString& expected, int ms = 10000)
{
    std::optional<QString> answer;
    const bool heard = QTest::qWaitFor(
        [&] {
            page.runJs(script,
                       [&](dorvilex::viewer::ScriptValue v) { answer = v ? v->toString() : QString(); });
            QTest::qWait(50);
            return answer == expected;
        },
        ms);
    if (heard)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << answer.value_or(QStringLiteral("(none)")).toStdString();
}

}  // namespace dorvilex::cad::testing
