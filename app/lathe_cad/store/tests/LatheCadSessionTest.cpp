#include "app/lathe_cad/store/LatheCadSession.h"

#include "tests/support/TestServices.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using namespace std::chrono_literals;
using Answer = LatheCadSession::RecoveryAnswer;

struct SessionFixture : ::testing::Test {
    testing::TestServices services;
    std::unique_ptr<LatheCadSession> session;

    void SetUp() override
    {
        services.clock.setWallTime(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        session = std::make_unique<LatheCadSession>(services, 50, 100);
        session->drawing().updateViewport({600, 400});
    }
    QString recoveryPath() const
    {
        return *session->store().folder() + "/" + LatheDrawingStore::recoveryFileName;
    }
    bool recoveryExists() const { return QFileInfo::exists(recoveryPath()); }
    void addLine()
    {
        LatheDrawing& d = session->drawing();
        d.pushUndo();
        CadElement e;
        e.mc = {{20, double(d.elements.size())}, {20, double(d.elements.size()) + 1}};
        d.reproject(e);
        d.addElement(e);
    }
    int writes() const
    {
        int n = 0;
        for (const std::string& line : services.log)
            n += line.starts_with("Auto-save recovery effettuato (") ? 1 : 0;
        return n;
    }
};

TEST_F(SessionFixture, TenEditsASecondApartGiveOneWriteThreeSecondsAfterTheLast)
{
    for (int i = 0; i < 10; ++i) {
        addLine();
        services.clock.advance(1s);
    }
    EXPECT_EQ(writes(), 0);
    services.clock.advance(1999ms);
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(recoveryExists());
    services.clock.advance(1ms);
    EXPECT_EQ(writes(), 1);
    EXPECT_TRUE(recoveryExists());
    EXPECT_EQ(services.log.back(), "Auto-save recovery effettuato (10 elementi)");
    EXPECT_FALSE(session->autosavePending());
}

TEST_F(SessionFixture, DimensionsAloneAreNotKept)
{
    session->drawing().pushUndo();
    session->drawing().dimensions.push_back({});
    services.clock.advance(3s);
    EXPECT_FALSE(recoveryExists());
}

TEST_F(SessionFixture, RecoveryAgeTable)
{
    struct Case {
        std::chrono::minutes age;
        bool offered;
        long long hours, minutes;
        const char* label;
    };
    const Case cases[] = {
        {59min, true, 0, 59, "lathe.cad_minAgo"},
        {60min, true, 1, 60, "lathe.cad_hoursAgo"},
        {23h + 59min, true, 23, 1439, "lathe.cad_hoursAgo"},
        {24h, false, 0, 0, ""},
    };
    const QDateTime saved(QDate(2026, 3, 5), QTime(10, 0));
    for (const Case& c : cases) {
        const auto age = recoveryAge(saved.toUTC(), saved.addSecs(std::chrono::seconds(c.age).count()));
        ASSERT_EQ(age.has_value(), c.offered) << c.age.count();
        if (!age)
            continue;
        EXPECT_EQ(age->hours, c.hours);
        EXPECT_EQ(age->minutes, c.minutes);
        EXPECT_TRUE(drawingAgeLabel(*age, services).startsWith(c.label))
            << drawingAgeLabel(*age, services).toStdString();
    }
}

TEST_F(SessionFixture, TheRecoveryOfferAnswers)
{
    addLine();
    addLine();
    services.clock.advance(3s);
    ASSERT_TRUE(recoveryExists());
    services.clock.advance(59min);

    // The editor of the next start.
    LatheCadSession next(services, 50, 100);
    const auto offer = next.recoveryOffer();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->minutes, 59);
    // Closed while asking: the copy stays to be offered again.
    next.answerRecovery(Answer::screenClosed);
    EXPECT_TRUE(recoveryExists());
    ASSERT_TRUE(next.answerRecovery(Answer::restore));
    EXPECT_EQ(next.drawing().elements.size(), 2u);
    EXPECT_EQ(next.drawing().profile.layers.size(), 2u);
    // Saved nowhere else: leaving now must ask, not drop the copy.
    EXPECT_TRUE(next.drawing().hasUnsavedChanges);
    EXPECT_TRUE(recoveryExists());
    next.answerRecovery(Answer::decline);
    EXPECT_FALSE(recoveryExists());
    EXPECT_FALSE(next.recoveryOffer());
}

TEST_F(SessionFixture, ACopyWithoutRawLengthIsOfferedButRestoresNothing)
{
    QFile f(recoveryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(R"({"savedAt":")" + isoDateTime(services.clock.now().toUTC())
                                      + R"(","rawDiameter":30})"));
    f.close();
    ASSERT_TRUE(session->recoveryOffer());
    EXPECT_FALSE(session->answerRecovery(Answer::restore));
    EXPECT_TRUE(session->drawing().elements.empty());
    EXPECT_TRUE(recoveryExists());
}

TEST_F(SessionFixture, SavingLeavingAndNewDrawingsRemoveTheCopy)
{
    addLine();
    services.clock.advance(3s);
    ASSERT_TRUE(recoveryExists());
    addLine();
    const auto saved = session->writeDrawing(std::nullopt, "Albero", QByteArray("png"));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(recoveryExists());
    EXPECT_FALSE(session->autosavePending());
    EXPECT_FALSE(session->drawing().hasUnsavedChanges);
    EXPECT_TRUE(session->drawing().drawingId);
    EXPECT_FALSE(session->mustAskBeforeLeaving());

    // Opening a drawing is a change: the exit question comes, an auto-save follows.
    ASSERT_TRUE(session->openDrawing(*session->drawing().drawingId, "Albero"));
    EXPECT_TRUE(session->mustAskBeforeLeaving());
    EXPECT_TRUE(session->autosavePending());
    session->leaveWithoutSaving();
    services.clock.advance(5s);
    EXPECT_FALSE(recoveryExists());

    addLine();
    services.clock.advance(3s);
    ASSERT_TRUE(recoveryExists());
    addLine();
    session->newDrawing();
    services.clock.advance(5s);
    EXPECT_FALSE(recoveryExists());
    EXPECT_TRUE(session->drawing().elements.empty());
}

TEST_F(SessionFixture, OpeningIsAnUndoStepAndAMissingDrawingChangesNothing)
{
    addLine();
    ASSERT_TRUE(session->writeDrawing(std::nullopt, "Albero", std::nullopt));
    const std::string id = *session->drawing().drawingId;
    session->loadSample();
    EXPECT_EQ(session->drawing().elements.size(), 11u);
    EXPECT_EQ(session->drawing().drawingName, "lathe.cad_sampleShaft");
    EXPECT_FALSE(session->drawing().drawingId);
    EXPECT_FALSE(session->openDrawing("drawing_1", "Nothing"));
    EXPECT_EQ(session->drawing().elements.size(), 11u);
    ASSERT_TRUE(session->openDrawing(id, "Albero"));
    EXPECT_EQ(session->drawing().elements.size(), 1u);
    EXPECT_EQ(session->drawing().drawingId, id);
    ASSERT_TRUE(session->drawing().applyUndo());
    EXPECT_EQ(session->drawing().elements.size(), 11u);
}

TEST(DrawingDateLabel, Table)
{
    testing::TestServices services;
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 0));
    struct Case {
        QDateTime modified;
        const char* label;
    };
    const Case cases[] = {
        {now.addSecs(-3600), "lathe.cadcam_dateToday"},
        {now.addDays(2), "lathe.cadcam_dateToday"},  // a clock set back: not "-2 days ago"
        {now.addSecs(-86400), "lathe.cadcam_dateYesterday"},
        {now.addDays(-3), "lathe.cad_daysAgo"},
        {QDateTime(QDate(2025, 3, 5), QTime(9, 0)), "5/3/2025"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawingDateLabel(c.modified, now, services), QString::fromUtf8(c.label)) << c.label;
}

}  // namespace
}  // namespace dorvilex::lathe_cad
