#include "app/cad/sketcher_view/CadCamViewer.h"

#include "app/cad/sketcher_view/CadCamPageTexts.h"
#include "app/cnc/view_sync/ScriptText.h"
#include "app/core/base/AtomicFile.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/jobs/Jobs.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/JobProgressBar.h"
#include "app/viewer/web/ViewerWebView.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QUrl>

namespace dorvilex::cad {

namespace {

// Defines the page's report object when the page has none, so it can
// report through it either way.
constexpr const char* kEntitiesObject
    = "if(!window.CadCamEntities){window.CadCamEntities={postMessage:function(m){var v=m;"
      "if(typeof m==='string'){try{v=JSON.parse(m);}catch(e){return;}}"
      "if(window.dorvilexHandlers)window.dorvilexHandlers.callHandler('CadCamEntities',v);}};}";
constexpr const char* kResetLater
    = "setTimeout(function(){if(window.resetDefaultView)window.resetDefaultView();},200)";

std::string jsonText(const QString& text)
{
    std::string out;
    cnc::script::appendJsonString(out, text.toStdString());
    return out;
}

// A value from the web channel (maps, lists, texts, numbers) as JSON.
std::optional<nlohmann::ordered_json> toJson(const QVariant& value)
{
    const QJsonValue v = QJsonValue::fromVariant(value);
    QByteArray text;
    if (v.isArray())
        text = QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    else if (v.isObject())
        text = QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    else if (v.isString())
        text = v.toString().toUtf8();
    else
        return std::nullopt;
    auto parsed
        = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

QString withPath(QString text, const QString& path) { return text.replace(QStringLiteral("{path}"), path); }

}  // namespace

CadCamViewer::CadCamViewer(CadCamServices services, CadCamViewerOwner owner, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_owner(std::move(owner))
{
    setObjectName(QStringLiteral("cadCamViewer"));
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (m_services.breadcrumb)
        m_services.breadcrumb(QStringLiteral("cad.open"));

    QString error;
    m_server = SketchPageServer::start(m_services.assets, m_services.clock, &error);
    if (!m_server) {
        m_startError = error;
        m_error = new QLabel(error, this);
        m_error->setObjectName(QStringLiteral("cadCamStartError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setAlignment(Qt::AlignCenter);
        m_error->setWordWrap(true);
        m_error->setStyleSheet(QStringLiteral("color: #ef4444; font-size: 12pt;"));
        m_stack->addWidget(m_error);
        return;
    }

    QPointer<CadCamViewer> self(this);
    // The page in the viewer host where it can be: a fault of the graphics
    // driver under it then ends the host, and the page's place offers a retry.
    m_page = new viewer::RestartablePage(
        [self, url = m_server->pageUrl()] {
            viewer::WebViewOptions options;
            options.key = QStringLiteral("cadcam");
            options.url = url;
            options.handlers = {QStringLiteral("CadCamEntities"), QStringLiteral("CadCamFile"),
                                QStringLiteral("CadCamPrefs")};
            options.outOfProcess = true;
            viewer::WebViewEvents events;
            events.loadFinished = [self] {
                if (self)
                    self->onPageLoaded();
            };
            events.consoleMessage = [](const QString& m) { qDebug().noquote() << "[CAD-CAM JS]" << m; };
            events.loadError = [](const QString&, bool, const QString& description, const QString& type) {
                qDebug().noquote() << QStringLiteral("CadCamViewer error [%1]: %2").arg(type, description);
            };
            events.navigationRequest = [self](const QString& target, bool, bool linkClicked) {
                if (self && self->m_server && self->m_server->ownsUrl(target))
                    return true;
                // Links out open in the system browser, and only when they are https.
                if (linkClicked && QUrl(target).scheme() == QLatin1String("https"))
                    QDesktopServices::openUrl(QUrl(target));
                return false;
            };
            events.handlerCall
                = [self](const QString& name, const QVariantList& args, const QString& pageUrl) {
                      if (self)
                          self->onHandler(name, args, pageUrl);
                  };
            return std::pair{options, events};
        },
        this);
    m_stack->addWidget(m_page);
    // The page stays covered until it has loaded once.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("cadCamCover"));
    m_cover->setAutoFillBackground(true);
    paintCover();
    m_stack->addWidget(m_cover);
    m_stack->setCurrentWidget(m_cover);
    m_page->recreated = [self](viewer::ViewerPageView*) {
        // A new page loads afresh: covered again until it has, then told everything again.
        if (!self)
            return;
        self->m_pageLoaded = false;
        self->m_cover->show();
        self->m_stack->setCurrentWidget(self->m_cover);
    };
    new ui::ThemeFollower(this, [this] {
        paintCover();
        if (m_pageLoaded)
            sendTheme();
    });
    if (m_services.spaceMouse && m_services.spaceMouseSettings) {
        m_spaceMouse = std::make_unique<core::SpaceMouseController>(
            [this] { return m_pageLoaded && m_page && m_page->controller(); },
            [this] { callPage("resetCamera"); },
            [this](const QString& script, std::function<void()> done) {
                runJs(script, [done](viewer::ScriptValue) { done(); });
            },
            *m_services.spaceMouse, *m_services.spaceMouseSettings, m_services.clock);
        m_spaceMouse->start();
    }
}

CadCamViewer::~CadCamViewer()
{
    if (m_services.breadcrumb)
        m_services.breadcrumb(QStringLiteral("cad.close"));
    if (m_spaceMouse)
        m_spaceMouse->stop();
    if (m_server)
        m_server->close();
}

std::optional<QString> CadCamViewer::pageUrl() const
{
    if (!m_server)
        return std::nullopt;
    return m_server->pageUrl();
}

viewer::ViewerWebView* CadCamViewer::webView() const
{
    return m_page && m_page->page() ? qobject_cast<viewer::ViewerWebView*>(m_page->page()->widget())
                                    : nullptr;
}

void CadCamViewer::reload()
{
    if (m_page && m_page->controller() && m_server)
        m_page->controller()->load(m_server->pageUrl());
}

void CadCamViewer::runJs(const QString& script, std::function<void(viewer::ScriptValue)> done)
{
    if (!m_page || !m_page->controller()) {
        if (done)
            done(std::nullopt);
        return;
    }
    m_page->controller()->evaluate(script, [done = std::move(done)](viewer::ScriptValue v) {
        if (done)
            done(std::move(v));
    });
}

viewer::ScriptSender CadCamViewer::scriptSender()
{
    return [page = QPointer<CadCamViewer>(this)](const QString& script, viewer::ScriptDone done) {
        if (page)
            page->runJs(script, std::move(done));
        else if (done)
            done(std::nullopt);
    };
}

void CadCamViewer::callPage(const char* function, const nlohmann::ordered_json& args,
                            std::function<void(viewer::ScriptValue)> done)
{
    std::string script;
    cnc::script::Call call(script, cnc::script::Form::shortCircuit, function);
    for (const auto& a : args) {
        // dump() escapes nothing for a script element; texts go through the
        // page-safe string form.
        if (a.is_string())
            call.raw(jsonText(QString::fromStdString(a.get<std::string>())));
        else
            call.raw(a.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
    }
    call.end();
    runJs(QString::fromStdString(script), std::move(done));
}

void CadCamViewer::onPageLoaded()
{
    if (!m_page || !m_page->controller())
        return;
    viewer::PageController* c = m_page->controller();
    c->evaluate(QString::fromLatin1(kEntitiesObject), [](viewer::ScriptValue) {});
    c->evaluate(QString::fromLatin1(kResetLater), [](viewer::ScriptValue) {});
    const QJsonObject table
        = cadCamPageTranslations(m_services.tr ? m_services.tr : [](const QString& k) { return k; });
    const QByteArray tableJson = QJsonDocument(table).toJson(QJsonDocument::Compact);
    std::string setI18n;
    cnc::script::Call(setI18n, cnc::script::Form::shortCircuit, "setI18n").raw(tableJson.toStdString()).end();
    c->evaluate(QString::fromStdString(setI18n), [](viewer::ScriptValue) {});
    sendLanguage();
    sendTheme();
    m_pageLoaded = true;
    m_stack->setCurrentWidget(m_page);
    if (m_cover)
        m_cover->hide();
    sendSheetSettings();
    if (m_owner.onReady)
        m_owner.onReady(*this);
}

void CadCamViewer::sendSheetSettings()
{
    const auto stored = m_services.preferences.getString(QString::fromLatin1(kSheetSettingsKey));
    if (!stored || stored->isEmpty())
        return;
    callPage("setSheetSettings", nlohmann::ordered_json::array({stored->toStdString()}));
}

void CadCamViewer::sendLanguage()
{
    const core::LocalizationProvider* l10n = core::LocalizationProvider::instance();
    QString language = l10n ? l10n->locale().language : QString();
    if (language.isEmpty())
        language = QString::fromLatin1(core::kDefaultLanguage);
    callPage("setLanguage", nlohmann::ordered_json::array({language.toStdString()}));
}

void CadCamViewer::paintCover()
{
    if (!m_cover)
        return;
    // The page's own ground in the theme it will load in, so nothing flashes.
    QPalette pal = m_cover->palette();
    pal.setColor(QPalette::Window,
                 ui::isDarkView(this) ? viewer::kViewerBackground : QColor(0xf8, 0xfa, 0xfc));
    m_cover->setPalette(pal);
}

void CadCamViewer::sendTheme()
{
    callPage("setTheme", nlohmann::ordered_json::array({ui::isDarkView(this) ? "dark" : "light"}));
}

void CadCamViewer::storeSheetSettings(const QString& text)
{
    if (const auto keep = sheetSettingsToStore(text))
        m_services.preferences.setString(QString::fromLatin1(kSheetSettingsKey), *keep);
}

void CadCamViewer::onHandler(const QString& name, const QVariantList& args, const QString& pageUrl)
{
    // Only this view's own page may call its handlers.
    if (!m_server || !m_server->ownsUrl(pageUrl) || args.isEmpty())
        return;
    if (name == QLatin1String("CadCamEntities")) {
        const auto list = toJson(args.first());
        if (list && list->is_array() && m_owner.onEntities) {
            nlohmann::ordered_json maps = nlohmann::ordered_json::array();
            for (const auto& item : *list)
                if (item.is_object())
                    maps.push_back(item);
            m_owner.onEntities(maps);
        }
    } else if (name == QLatin1String("CadCamFile")) {
        const QString command = args.first().toString();
        if (command == QLatin1String("save")) {
            saveFile(args.size() > 1 && args[1].canConvert<QString>()
                         ? std::optional<QString>(args[1].toString())
                         : std::nullopt);
        } else if (command == QLatin1String("load")) {
            openFile();
        } else if (command == QLatin1String("gcode") && m_owner.onGcode) {
            m_owner.onGcode();
        }
    } else if (name == QLatin1String("CadCamPrefs")) {
        storeSheetSettings(args.first().toString());
    }
}

void CadCamViewer::importDocument(const nlohmann::ordered_json& document, const QString& name,
                                  std::function<void(bool)> done)
{
    const auto title = document.find("cartiglio");
    if (title != document.end() && title->is_object() && m_owner.onTitleBlock)
        m_owner.onTitleBlock(*title);
    // The page answers true once it holds the document.
    const std::string doc = document.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    std::string call;
    cnc::script::Call(call, cnc::script::Form::bare, "importDocument").raw(doc).end();
    const QString script = QStringLiteral("window.importDocument ? (") + QString::fromStdString(call)
                           + QStringLiteral(") === true : false");
    QPointer<CadCamViewer> self(this);
    runJs(script, [self, name, done = std::move(done)](viewer::ScriptValue v) {
        const bool taken = v && v->toBool();
        if (self && taken && !name.isEmpty())
            self->setDocName(name);
        if (done)
            done(self && taken);
    });
}

void CadCamViewer::setDocName(const QString& name)
{
    callPage("setDocName", nlohmann::ordered_json::array({name.toStdString()}));
}

void CadCamViewer::openFile()
{
    const auto folder = m_services.drawingsFolder ? m_services.drawingsFolder() : std::nullopt;
    if (!m_services.pickOpenFile)
        return;
    QPointer<CadCamViewer> self(this);
    const QString path = m_services.pickOpenFile(m_services.tr(QStringLiteral("lathe.cads_openDialogTitle")),
                                                 {QStringLiteral("json"), QStringLiteral("dxf")},
                                                 folder.value_or(QString()));
    if (!self || path.isEmpty())
        return;
    const bool dxf = path.toLower().endsWith(QLatin1String(".dxf"));
    if (m_services.breadcrumb)
        m_services.breadcrumb(dxf ? QStringLiteral("cad.dxf") : QStringLiteral("cad.load"));
    if (!dxf) {
        std::optional<nlohmann::ordered_json> doc;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            doc = documentFromFile(path, f.readAll());
        openDocument(std::move(doc), path);
        return;
    }
    readDxf(path, [self, path](std::optional<nlohmann::ordered_json> doc) {
        if (self)
            self->openDocument(std::move(doc), path);
    });
}

bool CadCamViewer::readDxf(const QString& path,
                           std::function<void(std::optional<nlohmann::ordered_json>)> read)
{
    // A drawing of a million entities takes a moment: read off the UI
    // thread, its progress and Cancel over the page's foot.
    if (m_importJob)
        return false;
    QPointer<CadCamViewer> self(this);
    if (!m_jobs)
        m_jobs = std::make_unique<core::Jobs>(m_services.clock, 1);
    if (!m_importProgress) {
        m_importProgress = new ui::JobProgressBar(this);
        m_importProgress->setObjectName(QStringLiteral("cadCamImportProgress"));
        m_importProgress->cancelButton()->setObjectName(QStringLiteral("cadCamImportCancel"));
        m_importProgress->setAutoFillBackground(true);
    }
    using Read = std::shared_ptr<std::optional<nlohmann::ordered_json>>;
    const std::string doing = m_services.tr(QStringLiteral("lathe.wz_dxfImporting")).toStdString();
    const core::Jobs::JobId id = m_jobs->start<Read>(
        this,
        [path, doing](core::JobControl& control) {
            auto out = std::make_shared<std::optional<nlohmann::ordered_json>>();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return out;
            control.report(0.05, doing);
            const QByteArray bytes = f.readAll();
            if (control.cancelled())
                return out;
            DxfReadControl reading;
            reading.progress
                = [&control, &doing](double share) { control.report(0.1 + 0.85 * share, doing); };
            reading.cancelled = [&control] { return control.cancelled(); };
            *out = documentFromDxf(bytes, reading);
            return out;
        },
        m_importProgress->callbacks<Read>([self, read = std::move(read)](Read doc) {
            if (!self)
                return;
            self->m_importJob.reset();
            if (read)
                read(std::move(*doc));
        }));
    m_importJob = id;
    placeImportProgress();
    m_importProgress->raise();
    // Cancel leaves the page as it was.
    m_importProgress->track(*m_jobs, id, [self] {
        if (self)
            self->m_importJob.reset();
    });
    return true;
}

void CadCamViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeImportProgress();
}

void CadCamViewer::placeImportProgress()
{
    if (!m_importProgress)
        return;
    const int h = m_importProgress->sizeHint().height();
    m_importProgress->setGeometry(0, height() - h, width(), h);
}

void CadCamViewer::openDocument(std::optional<nlohmann::ordered_json> doc, const QString& path)
{
    QPointer<CadCamViewer> self(this);
    if (!doc) {
        if (m_services.toast)
            m_services.toast(m_services.tr(QStringLiteral("lathe.cads_badFile")), core::MessageKind::error,
                             0);
        return;
    }
    importDocument(*doc, fileNameOf(path), [self, path](bool taken) {
        // Told only when the page really holds the drawing.
        if (self && taken && self->m_services.toast)
            self->m_services.toast(
                withPath(self->m_services.tr(QStringLiteral("lathe.cads_loadedFrom")), path),
                core::MessageKind::success, 4000);
    });
}

void CadCamViewer::saveFile(const std::optional<QString>& text)
{
    if (!text)
        return;
    const QByteArray bytes = text->toUtf8();
    auto doc
        = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return;
    const auto entities = doc.find("entities");
    if (entities == doc.end() || !entities->is_array() || entities->empty()) {
        if (m_services.toast)
            m_services.toast(m_services.tr(QStringLiteral("lathe.ls_drawProfileFirst")),
                             core::MessageKind::info, 0);
        return;
    }
    if (!m_services.chooseFormat)
        return;
    QPointer<CadCamViewer> self(this);
    const auto format = m_services.chooseFormat(bool(m_owner.onPrintPdf));
    if (!self || !format)
        return;
    if (m_services.breadcrumb)
        m_services.breadcrumb(*format == SaveFormat::pdf   ? QStringLiteral("cad.print")
                              : *format == SaveFormat::dxf ? QStringLiteral("cad.dxf")
                                                           : QStringLiteral("cad.save"));
    if (*format == SaveFormat::pdf) {
        if (m_owner.onPrintPdf)
            m_owner.onPrintPdf();
        return;
    }
    const auto title = *format == SaveFormat::project && m_owner.titleBlockProvider
                           ? m_owner.titleBlockProvider()
                           : std::nullopt;
    const SaveContent content = cad::saveContent(*format, std::move(doc), title);
    if (!content.text) {
        if (m_services.toast)
            m_services.toast(content.error, core::MessageKind::error, 0);
        return;
    }
    if (*format == SaveFormat::project)
        saveToPath(QStringLiteral("disegno.cnccad.json"), {QStringLiteral("json")},
                   QStringLiteral(".cnccad.json"), *content.text);
    else
        saveToPath(QStringLiteral("disegno.dxf"), {QStringLiteral("dxf")}, QStringLiteral(".dxf"),
                   *content.text);
}

void CadCamViewer::saveToPath(const QString& defaultName, const QStringList& extensions,
                              const QString& defaultExtension, const std::string& content)
{
    if (!m_services.pickSaveFile)
        return;
    const auto folder = m_services.drawingsFolder ? m_services.drawingsFolder() : std::nullopt;
    QPointer<CadCamViewer> self(this);
    const QString picked
        = m_services.pickSaveFile(m_services.tr(QStringLiteral("lathe.cads_saveDialogTitle")), extensions,
                                  defaultName, folder.value_or(QString()));
    if (!self || picked.isEmpty())
        return;
    const QString path = withSaveExtension(picked, extensions, defaultExtension);
    QString error;
    // Through a temporary file and a rename: a failed write leaves the old file whole.
    if (!core::writeFileAtomic(path, QByteArray::fromStdString(content), &error)) {
        if (m_services.toast)
            m_services.toast(error, core::MessageKind::error, 0);
        return;
    }
    setDocName(fileNameOf(path));
    if (m_services.toast)
        m_services.toast(withPath(m_services.tr(QStringLiteral("lathe.cads_savedTo")), path),
                         core::MessageKind::success, 4000);
}

}  // namespace dorvilex::cad
