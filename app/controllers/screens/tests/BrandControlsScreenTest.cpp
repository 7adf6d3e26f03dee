#include "app/controllers/screens/BrandControlsScreen.h"
#include "app/controllers/screens/BrandBadge.h"
#include "app/controllers/screens/CompanyDialogs.h"
#include "app/controllers/screens/ControlDialogs.h"

#include "app/controllers/catalogue/CompanyLogos.h"

#include "app/codes/database/BrandSeeders.h"
#include "app/codes/database/tests/Fixtures.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/widgets/PictureViews.h"
#include "tests/support/Pump.h"
#include "tests/support/SourcePaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace dorvilex;
using namespace dorvilex::controllers;
using codes::testing::FixtureTables;
using codes::testing::TempDatabase;

namespace {

void pump(int ms = 50) { dorvilex::testing::pumpEvents(ms); }

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest()
    {
        codes::BrandSeeders seeders(*t.db);
        EXPECT_TRUE(seeders.seedFanucCodes().ok());
        provider = std::make_unique<controllers::CNCProviderV2>(*t.db);
        QElapsedTimer timer;
        timer.start();
        while ((!provider->initialized() || provider->loading()) && timer.elapsed() < 10000)
            pump(10);
        nav = std::make_unique<ui::Navigator>(QStringLiteral("test"));
        nav->resize(1000, 800);
    }

    codes::Brand fanucBrand() const
    {
        codes::Brand fanuc;
        for (const auto& b : provider->brands())
            if (b.name == "FANUC")
                fanuc = b;
        return fanuc;
    }
    BrandControlsScreen* open(std::optional<cnc::MachineKind> filter = std::nullopt)
    {
        auto* screen = new BrandControlsScreen(*provider, fanucBrand(), false, filter, store,
                                               core::defaultScheduler());
        if (nav->depth() == 0)
            nav->replace(screen);
        else
            nav->push(screen);
        nav->show();
        pump();
        return screen;
    }

    // FANUC's compact screen as the home panel shows it, `width` px across.
    BrandControlsScreen* openInHomePanel(int width)
    {
        nav->resize(width, 700);
        auto* screen = new BrandControlsScreen(*provider, fanucBrand(), true, std::nullopt, store,
                                               core::defaultScheduler());
        nav->replace(screen);
        nav->show();
        pump(100);
        return screen;
    }
    std::vector<QString> keys(BrandControlsScreen* screen)
    {
        std::vector<QString> out;
        for (auto* card : screen->findChildren<ControlCard*>())
            if (!card->property("key").toString().isEmpty())
                out.push_back(card->property("key").toString());
        return out;
    }

    TempDatabase t;
    std::shared_ptr<FixtureTables> tables = std::make_shared<FixtureTables>();
    codes::ScopedSeedTableSource scope{tables};
    std::unique_ptr<controllers::CNCProviderV2> provider;
    core::PreferencesStore store{t.home.root() + "/prefs.json", core::defaultScheduler()};
    std::unique_ptr<ui::Navigator> nav;
};

TEST_F(ScreenTest, ListsTheBrandsControlsWithFavouritesFirstAndKeepsTheOrder)
{
    auto* screen = open();
    auto list = keys(screen);
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list.front(), "other_10000");
    screen->toggleFavorite(provider->controls()[10]);
    pump();
    list = keys(screen);
    EXPECT_EQ(list.front(), "fav_10010");
    EXPECT_EQ(store.getString("controls_favorites_brand_2"), "10010");

    const auto controls = provider->controls();
    screen->dropOn(10000, false, controls[3], false);
    pump();
    EXPECT_EQ(keys(screen)[3], "other_10000") << "lands directly before the target";
    // Another screen of the same brand, as after a restart: the same order.
    auto* again = open();
    EXPECT_EQ(keys(again), keys(screen));
    again->restoreOrder();
    pump();
    EXPECT_EQ(keys(again)[1], "other_10000");
}

TEST_F(ScreenTest, AMillingFilterListsOnlyMillingControls)
{
    auto* screen = open(cnc::MachineKind::mill);
    EXPECT_EQ(keys(screen).size(), 5u) << "0i-MD, 0i-MF, 31i-MB, 30i-MB, 31i-B5";
}

TEST_F(ScreenTest, CustomControlsAreAddedRenamedAndDeletedFromTheDialogs)
{
    auto* screen = open();
    AddControlDialog add(*provider, screen->brand(), std::nullopt, false, screen);
    add.field()->setText("   ");
    EXPECT_FALSE(add.submit()) << "blank names are refused";
    add.field()->setText("  Trainer ");
    ASSERT_TRUE(add.submit());
    pump();
    ASSERT_EQ(keys(screen).size(), 22u);
    const codes::Control mine = provider->controls().back();
    EXPECT_EQ(mine.name, "Trainer");
    EXPECT_EQ(keys(screen).back(), "other_" + QString::number(*mine.id));

    auto* edit = new EditControlDialog(*provider, mine, false, screen);
    edit->field()->setText("Trainer 2");
    edit->submit();
    pump();
    EXPECT_EQ(provider->controls().back().name, "Trainer 2");

    auto* del = new DeleteControlDialog(*provider, provider->controls().back(), false, screen);
    del->submit();
    pump();
    EXPECT_EQ(keys(screen).size(), 21u);
}

TEST_F(ScreenTest, CompanyNamesAreCheckedAndARemovedLogoBecomesTheDefault)
{
    // Without a translation service a text is its key.
    CompanyDialog add(*provider, std::nullopt, false, {});
    add.field()->setText("  fanuc ");
    EXPECT_EQ(add.validate(), QStringLiteral("home.aziendaGiaEsistente"));
    add.field()->setText("   ");
    EXPECT_EQ(add.validate(), QStringLiteral("home.inserisciNomeAzienda"));
    add.field()->setText("Acme");
    int saved = 0;
    CompanyDialog add2(*provider, std::nullopt, false, [&] { ++saved; });
    add2.field()->setText("Acme");
    ASSERT_TRUE(add2.save());
    EXPECT_EQ(saved, 1);
    const codes::Brand acme = provider->brands().back();
    EXPECT_EQ(acme.logoPath, controllers::CNCProviderV2::kDefaultBrandLogo);

    codes::Brand withLogo = acme;
    withLogo.logoPath = "/somewhere/old.png";
    CompanyDialog edit(*provider, withLogo, false, {});
    EXPECT_TRUE(edit.hasLogoToRemove());
    edit.removeLogo();
    EXPECT_FALSE(edit.hasLogoToRemove());
    edit.field()->setText("acme");
    EXPECT_FALSE(edit.validate()) << "its own name in other letters passes";
    ASSERT_TRUE(edit.save());
    EXPECT_EQ(provider->brands().back().logoPath, controllers::CNCProviderV2::kDefaultBrandLogo);
}

TEST_F(ScreenTest, CardsFitTheNarrowHomePanel)
{
    ASSERT_TRUE(provider->selectBrandByName("FANUC"));
    ASSERT_TRUE(provider->selectControlByName("FANUC Series 0i-F"));
    // The home panel of a 1280 px window: 28 % of it.
    auto* screen = openInHomePanel(358);
    const auto cards = screen->findChildren<ControlCard*>();
    ASSERT_FALSE(cards.empty());
    for (ControlCard* card : cards)
        EXPECT_LE(card->mapTo(screen, QPoint(card->width(), 0)).x(), screen->width())
            << card->property("key").toString().toStdString();
    EXPECT_NE(screen->findChild<QPushButton*>("enterWith"), nullptr) << "the launch entry is still there";
}

// The launch entry of a narrow card wraps onto more lines: every word of it shows.
TEST_F(ScreenTest, TheEnterWithLabelIsNeverCut)
{
    core::LocalizationProvider l10n(dorvilex::testing::sourceAssets());
    l10n.waitUntilReady(10000);
    ASSERT_TRUE(provider->selectBrandByName("FANUC"));
    ASSERT_TRUE(provider->selectControlByName("FANUC Series 0i-F"));
    for (const char* language : {"it", "ru", "de", "ar"}) {
        l10n.load(language, false);
        l10n.waitUntilSettled(10000);
        // The home panel at its narrowest.
        auto* screen = openInHomePanel(280);
        // The cards of the last rebuild are shown by a posted event.
        QCoreApplication::sendPostedEvents();
        pump(30);
        int shown = 0;
        for (auto* enter : screen->findChildren<QPushButton*>("enterWith")) {
            if (!enter->isVisibleTo(screen))
                continue;
            ++shown;
            auto* label = enter->findChild<QLabel*>();
            ASSERT_TRUE(label) << language;
            const QWidget* card = enter->parentWidget();
            const auto* title = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
            ASSERT_TRUE(title);
            QString shown = label->text();
            EXPECT_TRUE(shown.replace(QChar(0x00A0), QLatin1Char(' ')).endsWith(title->text()))
                << language << " the whole name";
            EXPECT_FALSE(label->text().endsWith(title->text()) && title->text().contains(QLatin1Char(' ')))
                << language << " the name keeps together";
            EXPECT_TRUE(label->text().startsWith(QStringLiteral("▶"))) << language;
            const bool rtl = std::string(language) == "ar";
            EXPECT_EQ(bool(label->alignment() & Qt::AlignRight), rtl) << language << " from the reading side";
            EXPECT_EQ(bool(title->alignment() & Qt::AlignRight), rtl) << language;
            // Every line the text needs at this width fits in the label.
            const QRect room = label->contentsRect();
            const QRect need
                = QFontMetrics(label->font())
                      .boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, label->text());
            EXPECT_LE(need.width(), room.width()) << language;
            EXPECT_LE(need.height(), room.height()) << language << " all its lines";
            EXPECT_LE(enter->geometry().right(), card->width()) << language;
            EXPECT_LE(enter->geometry().bottom(), card->height()) << language;
        }
        EXPECT_GT(shown, 0) << language;
    }
    // The screens listen to the translations: they go first.
    nav->replace(new QWidget);
    pump();
}

// A logo is a picture that fits its box; the brand's badge stands in when there is
// none or it cannot be read, and a company's logo box shows the broken-picture mark.
TEST_F(ScreenTest, LogosAreShownAsPicturesWithTheirStandIns)
{
    ASSERT_TRUE(QDir().mkpath(CompanyLogos::folder()));
    const QString good = QDir(CompanyLogos::folder()).filePath("good.png");
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(good));
    const QString broken = QDir(CompanyLogos::folder()).filePath("broken.png");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    struct Case {
        QString path;
        bool picture;  // drawn from its file
    };
    for (const Case& c : {Case{good, true}, Case{broken, false}, Case{"/elsewhere/logo.png", false},
                          Case{"assets/logos/nobody.png", false}, Case{"", false}}) {
        codes::Brand brand;
        brand.name = "ACME";
        if (!c.path.isEmpty())
            brand.logoPath = c.path.toStdString();
        QWidget host;
        QWidget* box = brandLogoBox(brand, 44, &host);
        auto* view = box->findChild<ui::AssetImageView*>();
        EXPECT_EQ(view && !view->failed(), c.picture) << c.path.toStdString();
        if (view && view->failed()) {
            EXPECT_EQ(view->errorView()->objectName(), "brandLogoFallback") << c.path.toStdString();
        }
        if (!c.picture) {
            EXPECT_NE(box->findChild<QLabel*>("brandLogoFallback"), nullptr) << c.path.toStdString();
        }
        if (view && !view->failed()) {
            EXPECT_LE(view->image().width(), 2 * 38) << "decoded no larger than needed";
        }
    }

    CompanyDialog dialog(*provider, std::nullopt, false, {});
    EXPECT_EQ(dialog.logoPicture(), nullptr) << "the box invites to add one";
    dialog.setPickedLogo(good);
    ASSERT_NE(dialog.logoPicture(), nullptr);
    EXPECT_FALSE(dialog.logoPicture()->failed());
    dialog.setPickedLogo(broken);
    ASSERT_NE(dialog.logoPicture(), nullptr);
    EXPECT_TRUE(dialog.logoPicture()->failed());
    EXPECT_NE(qobject_cast<ui::BrokenImagePlaceholder*>(dialog.logoPicture()->errorView()), nullptr);
    dialog.removeLogo();
    EXPECT_EQ(dialog.logoPicture(), nullptr);
}

// WCAG contrast of white on a colour, worked from the colour's sRGB channels.
double contrastWithWhite(const QColor& c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double l = 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    return 1.05 / (l + 0.05);
}

// The white text's extent in a badge, in pixels: left, right, top, bottom.
QRect whiteExtent(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                r = r.united(QRect(x, y, 1, 1));
        }
    return r;
}

TEST(BrandBadges, EachNameHasAColourOfItsOwnThatWhiteTextReadsOn)
{
    const QStringList names = {"Vexmor", "Ardelis", "Kronwald", "Tessaro", "Miyabe",  "Orvant",
                               "Balder", "Quenta",  "Lumaris",  "Sorbek",  "Haldane", "Zefiro"};
    QStringList colours;
    for (const QString& n : names) {
        const QColor c = brandBadgeColour(n);
        colours << c.name();
        EXPECT_GE(contrastWithWhite(c), 4.5) << n.toStdString() << " " << c.name().toStdString();
    }
    colours.removeDuplicates();
    EXPECT_EQ(colours.size(), names.size());
    // The same brand typed differently keeps its colour.
    EXPECT_EQ(brandBadgeColour("Vexmor"), brandBadgeColour("  VEXMOR "));
}

TEST(BrandBadges, TheNameIsWrittenInsideTheBadgeInLatinAndRightToLeftScripts)
{
    for (const QString& name : {QStringLiteral("Vexmor"), QStringLiteral("Kronwald Werkzeugmaschinen"),
                                QStringLiteral("شركة النور للآلات"), QStringLiteral("精密机床"),
                                QStringLiteral("Zerspanungstechnik")}) {
        const QImage badge = brandBadge(name, 60).toImage();
        ASSERT_EQ(badge.size(), QSize(60, 60));
        // The badge's own colour at its edge, the name in white within it.
        const QColor edge = badge.pixelColor(30, 2);
        EXPECT_EQ(edge.rgb(), brandBadgeColour(name).rgb()) << name.toStdString();
        const QRect text = whiteExtent(badge);
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        EXPECT_GE(text.left(), 3) << name.toStdString();
        EXPECT_LE(text.right(), 56) << name.toStdString();
        EXPECT_GE(text.width(), 20) << name.toStdString() << " written large enough to read";
    }
    // A name too long for the badge still stays inside it.
    const QRect longName = whiteExtent(
        brandBadge(QStringLiteral("Fabbrica Italiana Macchine Utensili di Precisione Lombarda"), 44)
            .toImage());
    EXPECT_GE(longName.left(), 2);
    EXPECT_LE(longName.right(), 41);
}

TEST_F(ScreenTest, AUsersOwnPictureIsKeptAndOtherBrandsGetTheirBadges)
{
    ASSERT_TRUE(QDir().mkpath(CompanyLogos::folder()));
    const QString own = QDir(CompanyLogos::folder()).filePath("own.png");
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(QColor(0x12, 0x34, 0x56));
    ASSERT_TRUE(image.save(own));
    codes::Brand mine;
    mine.name = "Officina Rossi";
    mine.logoPath = own.toStdString();
    codes::Brand other;
    other.name = "Vexmor";
    QWidget host;
    QWidget* withPicture = brandLogoBox(mine, 44, &host);
    auto* view = withPicture->findChild<ui::AssetImageView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->failed());
    EXPECT_EQ(withPicture->findChild<QLabel*>("brandLogoFallback"), nullptr);
    QWidget* withBadge = brandLogoBox(other, 44, &host);
    auto* badge = withBadge->findChild<QLabel*>("brandLogoFallback");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->text().isEmpty()) << "no emoji stands in";
    const QImage drawn = badge->pixmap().toImage();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 1).rgb(), brandBadgeColour("Vexmor").rgb());
}

TEST(PickerErrors, TheUsersOwnRefusalsAreNotReported)
{
    EXPECT_FALSE(reportableImagePickerError("PlatformException(already_active, …)"));
    EXPECT_FALSE(reportableImagePickerError("The user did not allow photo access"));
    EXPECT_TRUE(reportableImagePickerError("decoder failed"));
}

}  // namespace
