#include "tools/shots/ShotTool.h"

#include "app/core/base/Scheduler.h"
#include "app/core/webview/WebEngineSwitches.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/widgets/AppTheme.h"
#include "tests/support/MachineViewers.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace dorvilex::tools {

QString sourceAssets() { return dorvilex::testing::sourceAssets(); }
QString threeRoot() { return dorvilex::testing::threeRoot(); }

void prepareWebViews()
{
    testing::registerMachineViewers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    core::applyWebEngineSwitches();
}

QSize ShotArgs::size(QSize fallback) const
{
    if (more.size() < 2)
        return fallback;
    return {more[0].toInt(), more[1].toInt()};
}

int ShotArgs::number(qsizetype index, int fallback) const
{
    return index < more.size() ? more[index].toInt() : fallback;
}

QString ShotArgs::prefix(QChar separator, const QString& lead) const
{
    return out + QLatin1Char('/') + lead + lang + separator + theme + separator;
}

std::optional<ShotArgs> readShotArgs(int argc, char** argv, int words)
{
    if (argc < words + 1)
        return std::nullopt;
    ShotArgs args;
    args.out = QString::fromLocal8Bit(argv[1]);
    args.lang = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (words >= 3)
        args.theme = QString::fromLocal8Bit(argv[3]);
    for (int i = words + 1; i < argc; ++i)
        args.more << QString::fromLocal8Bit(argv[i]);
    QDir().mkpath(args.out);
    return args;
}

namespace {

// QApplication takes argc by reference, so the switches are set on the way in.
int& preparedFor(int& argc, bool webViews)
{
    if (webViews)
        prepareWebViews();
    return argc;
}

ShotArgs wordsOrEnd(int argc, char** argv, int words)
{
    std::optional<ShotArgs> args = readShotArgs(argc, argv, words);
    if (!args)
        std::_Exit(2);  // nothing to clean up yet: no window, no file, no output
    return *std::move(args);
}

}  // namespace

ShotApp::ShotApp(int& argc, char** argv, ShotAppOptions options)
    : QApplication(preparedFor(argc, options.webViews), argv), args(wordsOrEnd(argc, argv, options.words))
{
}

ShotHome::ShotHome(const ShotArgs& args, ShotHomeOptions options)
    : m_folders(core::Folders::under(m_dir.path())), m_folderScope(m_folders)
{
    if (options.quietLog)
        m_quiet.emplace([](std::string_view) {});
    m_prefs.emplace(core::preferencesFilePath(),
                    options.scheduler ? *options.scheduler : core::defaultScheduler());
    m_prefsScope.emplace(*m_prefs);
    if (options.storeChoices) {
        m_prefs->setString("selected_language", args.lang);
        if (!args.theme.isEmpty())
            m_prefs->setString("app_theme_mode", args.theme);
    }
    ui::setAssetRoot(sourceAssets());
    m_l10n.emplace(sourceAssets());
    m_l10n->waitUntilReady(10000);
    m_l10n->load(args.lang, false);
    m_l10n->waitUntilSettled(10000);
    if (options.applyDirection)
        QApplication::setLayoutDirection(m_l10n->layoutDirection());
}

ShotServices::ShotServices(ShotHome& home, core::Scheduler& clock) : ShotServices(home, home.folders(), clock)
{
}

ShotServices::ShotServices(ShotHome& home, const core::Folders& folders, core::Scheduler& clock)
    : m_reporter(clock),
      m_services{
          .translator = [](const QString& key, const core::TrArgs& a) { return core::tr(key, a); },
          .breadcrumbs = {},
          .log = {},
          .scheduler = clock,
          .folders = folders,
          .preferences = home.prefs(),
          .crashReporter = m_reporter,
      }
{
}

QString ShotHome::databasePath() const { return m_dir.path() + "/Documents/dorvilex/dorvilex.db"; }

void dressAsRoot(QWidget& widget, ui::ThemeProvider& theme, bool dark, Qt::LayoutDirection direction)
{
    widget.setLayoutDirection(direction);
    ui::ProviderScope::provide(&widget, &theme);
    ui::applyTheme(&widget, dark);
}

ShotWindow::ShotWindow(core::PreferencesStore& prefs, bool dark, Qt::LayoutDirection direction)
    : m_theme(prefs), m_column(nullptr)
{
    m_theme.setThemeMode(dark ? ui::ThemeMode::dark : ui::ThemeMode::light);
    dressAsRoot(m_root, m_theme, dark, direction);
    m_column = new QVBoxLayout(&m_root);
    m_column->setContentsMargins(0, 0, 0, 0);
}

ShotWindow::ShotWindow(ShotHome& home, bool dark)
    : ShotWindow(home.prefs(), dark, home.l10n().layoutDirection())
{
}

ui::Navigator& ShotWindow::addNavigator(const QString& name, core::Scheduler& scheduler)
{
    auto* nav = new ui::Navigator(name, &m_root);
    m_column->addWidget(nav);
    new ui::RootOverlay(&m_root, scheduler);
    return *nav;
}

ShotRoot::ShotRoot(core::PreferencesStore& prefs, core::LocalizationProvider& l10n, bool dark)
    : m_theme(prefs), m_nav(nullptr)
{
    m_theme.load();
    ui::ProviderScope::provide<ui::ThemeProvider>(&m_root, &m_theme);
    ui::ProviderScope::provide<core::LocalizationProvider>(&m_root, &l10n);
    ui::applyTheme(&m_root, dark);
    auto* layout = new QVBoxLayout(&m_root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &m_root);
    layout->addWidget(m_nav);
    new ui::RootOverlay(&m_root, core::defaultScheduler());
}

ShotSheet::ShotSheet(ui::ThemeProvider& theme, bool dark, Qt::LayoutDirection direction, QSize size,
                     bool margins)
    : column(nullptr)
{
    dressAsRoot(window, theme, dark, direction);
    column = new QVBoxLayout(&window);
    if (!margins)
        column->setContentsMargins(0, 0, 0, 0);
    window.resize(size);
    window.show();
}

void ShotSheet::shot(const QString& file, int settleMs)
{
    settle(settleMs);
    window.grab().save(file);
}

ShotStage::ShotStage(const ShotArgs& args, QSize size, const std::optional<core::Folders>& folders)
    : m_home(args),
      m_services(m_home, folders ? *folders : m_home.folders()),
      m_window(m_home.prefs(), args.dark(), m_home.l10n().layoutDirection())
{
    new ui::RootOverlay(&m_window.widget(), m_services.clock());
    m_window.widget().resize(size);
}

PanelStandIn::PanelStandIn(bool dark, const Look& look, bool toasts)
{
    ui::applyTheme(&m_root, dark);
    auto* layout = new QVBoxLayout(&m_root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_nav = new ui::Navigator(QStringLiteral("app-root-navigator"), &m_root);
    layout->addWidget(m_nav);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("workspace"));
    m_page->setStyleSheet(QStringLiteral("#workspace { background: %1; }").arg(look.ground.name()));
    auto* row = new QHBoxLayout(m_page);
    row->addStretch(1);
    m_panel = new QFrame(m_page);
    m_panel->setObjectName(QStringLiteral("panelStandIn"));
    m_panel->setFixedWidth(look.panelWidth);
    m_panel->setStyleSheet(
        QStringLiteral("#panelStandIn { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(look.panel.name(), look.border.name()));
    m_column = new QVBoxLayout(m_panel);
    row->addWidget(m_panel);
    m_nav->replace(m_page);
    if (toasts)
        new ui::RootOverlay(&m_root, core::defaultScheduler());
}

std::string machineText(core::LocalizationProvider& l10n, std::string_view key,
                        const std::map<std::string, std::string>& args)
{
    core::TrArgs tr;
    for (const auto& [k, v] : args)
        tr.emplace_back(QString::fromStdString(k), QString::fromStdString(v));
    return l10n.translate(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), tr)
        .toStdString();
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    waitFor([&] { return t.elapsed() >= ms; }, ms + 100);
}

void Shooter::operator()(const QString& name, std::optional<int> settleMs) const
{
    settle(settleMs.value_or(m_settleMs));
    m_window.grab().save(m_prefix + name + ".png");
}

QAbstractButton* visibleButton(const char* name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* b = top->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isVisible())
            return b;
    return nullptr;
}

QDialog* visibleDialog(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->isVisible() && d->objectName() == QLatin1String(name))
            return d;
    return nullptr;
}

QImage withDialogOver(QWidget& window, QWidget& dialog, Over where)
{
    QImage image = window.grab().toImage();
    QPainter p(&image);
    if (where.dim)
        p.fillRect(image.rect(), QColor(0, 0, 0, 90));
    const QPixmap d = dialog.grab();
    const int x = (image.width() - d.width()) / 2;
    const int y = where.bottom ? image.height() - d.height() : std::max(0, (image.height() - d.height()) / 2);
    p.drawPixmap(where.at.value_or(QPoint(x, y)), d);
    return image;
}

bool savePicture(const QImage& image, const QString& file)
{
    if (image.save(file))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

bool shoot(QWidget& window, const QString& file, QWidget* over, Over where, int settleMs)
{
    settle(settleMs);
    return savePicture(over ? withDialogOver(window, *over, where) : window.grab().toImage(), file);
}

bool shootDialog(QWidget& window, const QString& file, const char* name, int settleMs)
{
    settle(settleMs);
    QDialog* dialog = visibleDialog(name);
    if (!dialog) {
        std::fprintf(stderr, "no %s for %s\n", name, qPrintable(file));
        return false;
    }
    const bool saved = savePicture(withDialogOver(window, *dialog), file);
    dialog->reject();
    settle(100);
    return saved;
}

void clickButton(QWidget& page, const char* name)
{
    if (auto* b = page.findChild<QAbstractButton*>(QLatin1String(name)))
        b->click();
    else
        std::fprintf(stderr, "no button %s\n", name);
}

void typeInto(QWidget& page, const char* name, const QString& text)
{
    if (auto* field = page.findChild<QLineEdit*>(QLatin1String(name))) {
        field->setText(text);
        emit field->textEdited(text);
    } else {
        std::fprintf(stderr, "no field %s\n", name);
    }
}

}  // namespace dorvilex::tools
