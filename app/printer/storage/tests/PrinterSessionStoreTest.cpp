#include "app/printer/storage/PrinterSessionStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "tests/support/TestServices.h"

namespace dorvilex::printer {
namespace {

TEST(PrinterSessionStore, TheProgramAndItsNameComeBackAsWritten)
{
    testing::TestServices t;
    PrinterSessionStore store(t);
    EXPECT_FALSE(store.load().has_value());
    store.save("  G28\nG1 Z5\n", QString("Vaso"));
    auto back = store.load();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->code, "  G28\nG1 Z5\n") << "the code as loaded, not trimmed";
    EXPECT_EQ(back->name, QString("Vaso"));
    EXPECT_TRUE(QFileInfo::exists(t.services().folders.documents + "/Dorvilex/stampante/sessione.gcode"));

    store.save("G28\n", std::nullopt);
    back = store.load();
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->name.has_value()) << "an empty name file is no name";
}

TEST(PrinterSessionStore, ABlankOrTooLargeProgramLeavesNoOldSessionBehind)
{
    for (const bool tooLarge : {false, true}) {
        SCOPED_TRACE(tooLarge ? "too large" : "blank");
        testing::TestServices t;
        PrinterSessionStore store(t);
        store.save("G28\n", QString("Vecchio"));
        const QString code = tooLarge ? QString(PrinterSessionStore::kMaxCodeCharacters + 1, QLatin1Char('G'))
                                      : QStringLiteral(" \n\t");
        store.save(code, QString("Nuovo"));
        EXPECT_FALSE(store.load().has_value()) << "the old program must not come back at the next start";
        EXPECT_FALSE(QFileInfo::exists(store.folder() + "/sessione.gcode"));
        EXPECT_FALSE(QFileInfo::exists(store.folder() + "/sessione.nome.txt"));
        const bool logged = std::any_of(t.log.begin(), t.log.end(), [](const std::string& l) {
            return l == "PrinterSessionStore: programma troppo grande (33554433 byte), non salvato";
        });
        EXPECT_EQ(logged, tooLarge);
    }
}

TEST(PrinterSessionStore, AFolderThatCannotBeMadeIsLoggedNotThrown)
{
    testing::TestServices t;
    QFile blocker(t.services().folders.documents + "/Dorvilex");
    ASSERT_TRUE(QDir().mkpath(t.services().folders.documents));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrinterSessionStore store(t);
    store.save("G28\n", std::nullopt);
    EXPECT_FALSE(store.load().has_value());
    ASSERT_FALSE(t.log.empty());
    EXPECT_EQ(t.log[0].rfind("PrinterSessionStore: salvataggio fallito (", 0), 0u);
}

}  // namespace
}  // namespace dorvilex::printer
