// Writes every picture the tool editor and the touch-off panel draw, under
// the names the pages ask for, in both themes' colours:
//   tooling_pictures <out-dir>
// giving <out-dir>/light/<name> and <out-dir>/dark/<name>.
#include "app/lathe/tooling_screens/ToolingPictures.h"

#include "tools/pictures/OutputFolder.h"

#include <QApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

using namespace dorvilex::lathe::tooling_screens;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> out = dorvilex::tools::outputFolder(argc, argv, "tooling_pictures");
    if (!out)
        return 2;
    for (const bool dark : {false, true}) {
        const QString folder = out->filePath(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QDir().mkpath(folder);
        for (const QString& name : toolingPictureNames()) {
            const QSizeF frame = toolingPictureSize(name);
            const QSize size(static_cast<int>(std::lround(frame.width())),
                             static_cast<int>(std::lround(frame.height())));
            if (!toolingPicture(name, size, dark).save(QDir(folder).filePath(name)))
                return 1;
        }
    }
    return 0;
}
