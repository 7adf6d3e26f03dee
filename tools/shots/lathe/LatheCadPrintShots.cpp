// The lathe drawing editor's print entry as pictures, for a look by eye:
//   lathe_cad_print_shots OUT LANG light|dark
// The menu with its print rows, the title block before printing, and the
// drawing sheet it writes (OUT/<lang>-sheet.pdf, rendered by pdftoppm).
#include "app/lathe_cad/screens/LatheCadEditor.h"
#include "tools/shots/ShotTool.h"
#include "tools/shots/lathe/CadEditorStage.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

using namespace dorvilex;

int main(int argc, char** argv)
{
    tools::ShotApp app(argc, argv);
    tools::ShotStage stage(app.args, {1280, 720});
    tools::ShotWindow& window = stage.window();
    const std::unique_ptr<lathe_cad::LatheCadEditor> editor = tools::showCadEditor(stage);
    editor->runCommand(QStringLiteral("sample"));

    const QString out = app.args.out + QLatin1Char('/');
    const QString tag = app.args.prefix(QLatin1Char('-'));
    auto* menuButton = editor->findChild<QWidget*>(QStringLiteral("latheCadMenu"));
    auto* menu = editor->findChild<QMenu*>(QStringLiteral("latheCadMenuPopup"));
    if (menuButton && menu) {
        const QPoint below = menuButton->mapTo(&window.widget(), QPoint(0, menuButton->height()));
        menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
        tools::settle(300);
        // Inside the window, as the system places a popup on the screen's edge.
        QPoint at = below;
        at.setX(std::clamp(below.x(), 0, std::max(0, window.widget().width() - menu->width())));
        tools::shoot(window.widget(), tag + "01-menu-print.png", menu, {.dim = false, .at = at});
        menu->hide();
    }

    const QString pdf = out + app.args.lang + QStringLiteral("-sheet.pdf");
    QFile::remove(pdf);
    editor->choosePdfPath = [&](const QString&) { return pdf; };
    editor->runCommand(QStringLiteral("save_pdf"));
    tools::settle(200);
    if (QDialog* block = tools::visibleDialog("titleBlockDialog")) {
        const std::pair<const char*, const char*> values[] = {
            {"cartiglioTitleField", "Albero di trasmissione Ø30"},
            {"cartiglioNumber", "DIS-0042"},
            {"cartiglioProject", "Riduttore R7"},
            {"cartiglioClient", "ورشة الخراطة"},
            {"cartiglioClientNumber", "夹具图号 77"},
            {"cartiglioDrawnBy", "Marco Verdi"},
            {"cartiglioChecked", "Luca Neri"},
            {"cartiglioApproved", "Sara Blu"},
            {"cartiglioMaterial", "C45 bonificato"},
            {"cartiglioTreatment", "Tempra ad induzione"},
            {"cartiglioRevDesc", "Smusso 1×45° aggiunto"},
            {"cartiglioCompany", "Officina Bàrtoli S.r.l."},
        };
        for (const auto& [name, value] : values)
            if (auto* edit = block->findChild<QLineEdit*>(QString::fromUtf8(name)))
                edit->setText(QString::fromUtf8(value));
        tools::shoot(window.widget(), tag + "02-title-block.png", block);
        block->findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
    }
    QElapsedTimer timer;
    timer.start();
    while (!editor->commandEnabled(QStringLiteral("save_pdf")) && timer.elapsed() < 30000)
        tools::settle(100);
    tools::shoot(window.widget(), tag + "03-saved.png");
    if (!QFile::exists(pdf)) {
        std::fprintf(stderr, "no sheet written\n");
        return 1;
    }
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, out + app.args.lang + "-sheet"});
    return 0;
}
