// The editor's session: auto-save, recovery offer and restore, save and
// save as, opening, new drawings and leaving.

#include "app/milling_cad/store/MillingCadSession.h"

#include "tests/support/TestServices.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace dorvilex::milling_cad {
namespace {

using namespace std::chrono_literals;
using Answer = MillingCadSession::RecoveryAnswer;

struct SessionFixture : ::testing::Test {
    dorvilex::testing::TestServices services;
    std::unique_ptr<MillingCadSession> session;

    void SetUp() override
    {
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        session = std::make_unique<MillingCadSession>(services, 100, 100, 20);
        ed().layoutView(1000, 700);
    }
    MillingCadEditor& ed() { return session->editor(); }
    bool recoveryExists() const
    {
        return QFileInfo::exists(*session->store().folder() + "/" + MillingDrawingStore::recoveryFileName);
    }
    void drawLine(double y)
    {
        ed().setTool(MillingDrawingTool::line);
        ed().toolTap(ed().worldToScreen({10, y}));
        ed().toolTap(ed().worldToScreen({60, y}));
    }
};

TEST_F(SessionFixture, TheRecoveryCopyIsWrittenThreeSecondsAfterTheLastChange)
{
    drawLine(10);
    services.clock.advance(2s);
    drawLine(20);
    services.clock.advance(2999ms);
    EXPECT_FALSE(recoveryExists());
    services.clock.advance(1ms);
    EXPECT_TRUE(recoveryExists());
}

TEST_F(SessionFixture, ClosingFlushesThePendingAutoSave)
{
    drawLine(10);
    EXPECT_TRUE(session->autosavePending());
    session->flushRecovery();
    EXPECT_TRUE(recoveryExists());
    EXPECT_FALSE(session->autosavePending());
}

TEST_F(SessionFixture, ARestoredDrawingStaysUnsavedAndSavesOverItsOwnId)
{
    drawLine(10);
    ed().titleBlock.titolo = "Flangia";
    const auto saved = session->save("Flangia", "", false);
    ASSERT_TRUE(saved.ok());
    drawLine(30);
    services.clock.advance(3s);
    ASSERT_TRUE(recoveryExists());

    // A new start of the editor after a crash.
    session = std::make_unique<MillingCadSession>(services, 100, 100, 20);
    services.clock.advance(30min);
    const auto offer = session->recoveryOffer();
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->minutes, 30);
    EXPECT_EQ(drawingAgeLabel(*offer, services), "fresa.cad_minAgo");
    ASSERT_TRUE(session->answerRecovery(Answer::restore));
    EXPECT_EQ(ed().elements.size(), 2u);
    EXPECT_TRUE(ed().dirty);
    EXPECT_TRUE(session->mustAskBeforeLeaving());
    EXPECT_EQ(ed().drawingId, saved->id);
    EXPECT_EQ(ed().drawingName, "Flangia");
    EXPECT_EQ(ed().titleBlock.titolo, "Flangia");
    ASSERT_TRUE(session->save("Flangia", "", false).ok());
    EXPECT_EQ(session->savedDrawings().size(), 1u) << "no duplicate";
}

TEST_F(SessionFixture, DecliningTheOfferDeletesTheCopy)
{
    drawLine(10);
    services.clock.advance(3s);
    session = std::make_unique<MillingCadSession>(services, 100, 100, 20);
    EXPECT_FALSE(session->answerRecovery(Answer::decline));
    EXPECT_FALSE(recoveryExists());
}

TEST_F(SessionFixture, SaveAsMakesACopyUnderANewIdAndName)
{
    drawLine(10);
    const auto first = session->save("Originale", "", false);
    ASSERT_TRUE(first.ok());
    services.clock.advance(1s);
    drawLine(20);
    const auto copy = session->save("Copia", "seconda", true);
    ASSERT_TRUE(copy.ok());
    EXPECT_NE(copy->id, first->id);
    EXPECT_EQ(ed().drawingId, copy->id);
    EXPECT_EQ(ed().drawingName, "Copia");
    const auto list = session->savedDrawings();
    ASSERT_EQ(list.size(), 2u);
    const auto original = session->store().load(first->id);
    ASSERT_TRUE(original.has_value());
    EXPECT_EQ(original->rawElements->size(), 1u) << "the original is untouched";
    EXPECT_FALSE(recoveryExists());
    EXPECT_FALSE(ed().dirty);
}

TEST_F(SessionFixture, OpeningIsAnUndoStepAndLeavesNothingUnsaved)
{
    drawLine(10);
    const auto saved = session->save("Uno", "", false);
    ASSERT_TRUE(saved.ok());
    session->newDrawing();
    drawLine(40);
    drawLine(50);
    ASSERT_TRUE(session->hasUnsavedWork());
    ASSERT_TRUE(session->open(*saved));
    EXPECT_EQ(ed().elements.size(), 1u);
    EXPECT_EQ(ed().project.layers.size(), 1u);
    EXPECT_FALSE(ed().dirty);
    EXPECT_EQ(ed().drawingId, saved->id);
    ed().undo();
    EXPECT_EQ(ed().elements.size(), 2u);
    MillingCadDrawing missing = *saved;
    missing.id = "milling_1";
    EXPECT_FALSE(session->open(missing));
}

TEST_F(SessionFixture, TheExampleEntryOpensThePlate)
{
    const MillingCadDrawing example = session->exampleEntry();
    EXPECT_EQ(example.id, "__demo__");
    ASSERT_TRUE(session->open(example));
    EXPECT_EQ(ed().elements.size(), 10u);
    EXPECT_EQ(ed().drawingName, "Piastra di Fissaggio");
    EXPECT_FALSE(ed().drawingId.has_value());
    EXPECT_FALSE(session->hasUnsavedWork());
    const auto saved = session->save(session->proposedName(), "", false);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->id.starts_with("milling_"));
}

TEST_F(SessionFixture, ABadProjectInTheCopyRebuildsTheLayersWithoutALogLine)
{
    MillingRecoveryRecord r;
    r.rawElements = std::vector<Json>{exampleDrawingElements()[0], exampleDrawingElements()[5], Json(3)};
    r.profile = Json{{"layers", "none"}};
    session->store().writeRecovery(r);
    const std::size_t lines = services.log.size();
    ASSERT_TRUE(session->answerRecovery(Answer::restore));
    EXPECT_EQ(ed().elements.size(), 2u);
    ASSERT_EQ(ed().project.layers.size(), 2u);
    EXPECT_EQ(ed().project.layers[1].operation, MillingOperation::drill);
    ASSERT_EQ(services.log.size(), lines + 1) << "only the bad element is logged";
    EXPECT_TRUE(services.log.back().starts_with("Errore deserializzazione elemento milling: "));
}

TEST_F(SessionFixture, LeavingWithoutSavingDeletesTheCopyAndStopsTheAutoSave)
{
    drawLine(10);
    services.clock.advance(3s);
    drawLine(20);
    ASSERT_TRUE(session->mustAskBeforeLeaving());
    session->leaveWithoutSaving();
    services.clock.advance(5s);
    EXPECT_FALSE(recoveryExists());
}

}  // namespace
}  // namespace dorvilex::milling_cad
