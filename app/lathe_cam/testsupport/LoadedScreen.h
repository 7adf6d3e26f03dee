#pragma once

// A generator's screen as its tests drive it: what its load hands over is
// kept, and a field is typed into by its label.

#include <QLineEdit>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam::test_support {

template <typename Screen>
struct LoadedScreenTest : ::testing::Test {
    QStringList loaded;
    QString description;
    Screen screen{[this](const QStringList& lines, const QString& text) {
        loaded = lines;
        description = text;
    }};
    // The field under `label`, a key or a fixed label, set to `text`.
    void type(const char* label, const char* text)
    {
        screen.field(QString::fromUtf8(label))->setText(QString::fromUtf8(text));
    }
};

}  // namespace dorvilex::lathe_cam::test_support
