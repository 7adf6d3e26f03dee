// The STEP analysis route over real HTTP on loopback, with the real worker:
// generated solids measured against OpenCASCADE's own properties and hand
// figures, the examples, assemblies, the size limits and the time limit.

#include "app/cad/records/ContourSegment.h"
#include "app/cad/step/StepUploadClient.h"
#include "app/core/backend/HttpClient.h"
#include "app/core/backend/tests/BackendTestSupport.h"
#include "app/core/http_server/testsupport/RawHttpClient.h"
#include "tests/support/LocalBackendUsers.h"
#include "tests/support/SourcePaths.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/step_examples/StepShapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace dorvilex::tools {
namespace {

using Json = nlohmann::ordered_json;
using dorvilex::testing::spinUntil;

struct Answer {
    int status = 0;
    Json body;
    qint64 elapsedMs = 0;
};

// A request written by hand on its own connection, answered asynchronously.
class PendingCall {
public:
    PendingCall(quint16 port, const QByteArray& request)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_all += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
        m_timer.start();
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        m_socket.write(request);
    }
    bool done() const { return m_closed; }
    Answer wait(int timeoutMs = 60'000)
    {
        EXPECT_TRUE(spinUntil([this] { return m_closed; }, timeoutMs)) << "no answer in time";
        Answer a;
        a.elapsedMs = m_timer.elapsed();
        const qsizetype end = m_all.indexOf("\r\n\r\n");
        a.status = m_all.left(end).split(' ').value(1).toInt();
        const QByteArray body = m_all.mid(end + 4);
        a.body = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        return a;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_all;
    bool m_closed = false;
    QElapsedTimer m_timer;
};

double volumeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    return props.Mass();
}

int facesOf(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    return faces.Extent();
}

class StepAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OpenCASCADE's writer reports on standard output; the test's log is ours.
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        start();
    }

    void start(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(60'000),
               std::int64_t memoryBytes = 1LL << 30)
    {
        backend.reset();
        LocalBackendOptions options = testing::localBackendOptions(dataDir.path());
        options.step.program = QStringLiteral(DORVILEX_STEP_WORKER);
        options.step.timeLimit = timeLimit;
        options.step.memoryBytes = memoryBytes;
        backend = std::make_unique<LocalBackend>(options);
        QString error;
        ASSERT_TRUE(backend->start(0, &error)) << error.toStdString();
        env.reset();  // restores the old value before the new one is saved
        env = std::make_unique<testing::ScopedEnv>("DORVILEX_BACKEND_URL", backend->baseUrl().toUtf8());
        if (token.isEmpty())
            token = testing::registerLocalUser(http, "anna@example.org").toUtf8();
    }

    QByteArray head(qint64 length, const QByteArray& authorization) const
    {
        return "POST /api/v1/step/analyze HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(backend->port())
               + "\r\nAccept: application/json\r\n" + authorization
               + "Content-Type: multipart/form-data; boundary=" + kBoundary
               + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }

    QByteArray form(const QByteArray& fileName, const QByteArray& data, const QByteArray& body = {}) const
    {
        QByteArray out
            = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"platform\"\r\n\r\nlinux\r\n";
        if (!body.isEmpty())
            out += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"body\"\r\n\r\n" + body
                   + "\r\n";
        if (!fileName.isEmpty())
            out += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
                   + fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n";
        return out + "--" + kBoundary + "--\r\n";
    }

    std::unique_ptr<PendingCall> post(const QByteArray& fileName, const QByteArray& data,
                                      const QByteArray& body = {}, QByteArray bearer = {})
    {
        if (bearer.isEmpty())
            bearer = token;
        const QByteArray payload = form(fileName, data, body);
        const QByteArray auth = bearer == "-" ? QByteArray() : "Authorization: Bearer " + bearer + "\r\n";
        return std::make_unique<PendingCall>(backend->port(), head(payload.size(), auth) + payload);
    }

    Answer analyse(const QByteArray& fileName, const QByteArray& data, const QByteArray& body = {})
    {
        return post(fileName, data, body)->wait();
    }

    QByteArray stepOf(const TopoDS_Shape& shape, const char* name)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeStep(shape, path.toStdString()));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    static QByteArray example(const char* name)
    {
        QFile f(dorvilex::testing::sourceAssets() + QStringLiteral("/examples/step/")
                + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    const QByteArray kBoundary = "dvx-step-boundary-7c1e";
    QTemporaryDir dataDir;
    QTemporaryDir files;
    std::unique_ptr<LocalBackend> backend;
    std::unique_ptr<testing::ScopedEnv> env;
    core::HttpClient http{core::defaultScheduler()};
    QByteArray token;
};

TEST_F(StepAnalysisTest, GeneratedSolidsAreClassifiedAndMeasuredAsOpenCascadeMeasuresThem)
{
    // Expected length and diameter by hand (the plate: about the Ø20 hole's
    // axis, out to a corner of 100 × 60); volumes by hand and, independently
    // of the route, by OpenCASCADE on the solid before it became a file.
    const double segment = 225.0 * std::acos(0.8) - 12.0 * 9.0;  // the flat's chord area, R 15 at 12
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        int status;
        const char* outcome;
        double length, maxDiameter, handVolume;
    } cases[] = {
        {"plain.step", plainShaft(30.0, 100.0), 200, "tornito", 100.0, 30.0, M_PI * 225.0 * 100.0},
        {"flat.step", shaftWithFlat(30.0, 100.0, 3.0, 40.0), 200, "tornitoConRiserva", 100.0, 30.0,
         M_PI * 225.0 * 100.0 - segment * 40.0},
        {"plate.step", plateWithHoles(), 422, "nonTornito", 10.0, 2.0 * std::hypot(50.0, 30.0),
         60'000.0 - M_PI * 100.0 * 10.0 - 4.0 * M_PI * 16.0 * 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = analyse(c.name, stepOf(c.shape, c.name));
        ASSERT_EQ(a.status, c.status) << a.body.dump();
        const Json& verdict = a.body["verdetto"];
        EXPECT_EQ(verdict["esito"], c.outcome);
        EXPECT_EQ(a.body["file"], c.name);
        EXPECT_NEAR(a.body["ingombro"]["lunghezza"].get<double>(), c.length, 1e-3);
        EXPECT_NEAR(a.body["ingombro"]["diametroMax"].get<double>(), c.maxDiameter, 1e-3);
        EXPECT_EQ(a.body["solido"]["facce"], facesOf(c.shape));
        EXPECT_EQ(verdict["metriche"]["facce"], facesOf(c.shape));
        const double volume = a.body["solido"]["volumeMm3"].get<double>();
        EXPECT_NEAR(volume, volumeOf(c.shape), volumeOf(c.shape) * 1e-3);
        EXPECT_NEAR(volume, c.handVolume, c.handVolume * 1e-3);
    }
}

TEST_F(StepAnalysisTest, FileWithHolesWoundWrongIsHealedBeforeItIsMeasured)
{
    // 100 × 60 × 10 less a Ø20 hole, by hand; the same plate and the one
    // with five holes, their holes' bounds written the wrong way round.
    struct Case {
        const char* name;
        TopoDS_Shape shape;
        int faces;
        double handVolume;
    } cases[] = {
        {"wound1.step",
         BRepAlgoAPI_Cut(
             BRepPrimAPI_MakeBox(gp_Pnt(-50.0, -30.0, 0.0), gp_Pnt(50.0, 30.0, 10.0)).Shape(),
             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0.0, 0.0, -1.0), gp::DZ()), 10.0, 12.0).Shape())
             .Shape(),
         7, 60'000.0 - M_PI * 100.0 * 10.0},
        {"wound5.step", plateWithHoles(), 11, 60'000.0 - M_PI * 100.0 * 10.0 - 4.0 * M_PI * 16.0 * 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TopoDS_Shape wrong = withHolesWoundWrong(c.shape);
        // The fixture really is broken: measured as it stands, the holes add up wrong.
        ASSERT_GT(std::abs(volumeOf(wrong) - c.handVolume), c.handVolume * 1e-2);
        const Answer a = analyse(c.name, stepOf(wrong, c.name));
        ASSERT_EQ(a.status, 422) << a.body.dump();
        EXPECT_EQ(a.body["verdetto"]["esito"], "nonTornito");
        EXPECT_EQ(a.body["solido"]["facce"], c.faces);
        EXPECT_NEAR(a.body["solido"]["volumeMm3"].get<double>(), c.handVolume, c.handVolume * 1e-3);
        EXPECT_NEAR(a.body["corpi"][0]["volumeMm3"].get<double>(), c.handVolume, c.handVolume * 1e-3);
    }
}

TEST_F(StepAnalysisTest, MilledFlatIsKeptAsReserveAndLeftOutOfTheProfile)
{
    const Answer a = analyse("flat.step", stepOf(shaftWithFlat(30.0, 100.0, 3.0, 40.0), "flat.step"));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    // The flat: 40 long, as wide as the chord 12 from the axis (2 × 9); its two
    // walls are the circle's segment under that chord.
    const double segment = 225.0 * std::acos(0.8) - 12.0 * 9.0;
    struct Face {
        double area, radius, z;
    } expected[] = {{segment, -1.0, -70.0}, {720.0, 12.0, -50.0}, {segment, -1.0, -30.0}};
    const Json& reserve = a.body["verdetto"]["facceConRiserva"];
    ASSERT_EQ(reserve.size(), 3u) << reserve.dump();
    for (const Face& f : expected) {
        const bool found = std::any_of(reserve.begin(), reserve.end(), [&](const Json& r) {
            return r["tipo"] == "piano" && std::abs(r["areaMm2"].get<double>() - f.area) < 1e-3
                   && std::abs(r["z"].get<double>() - f.z) < 1e-3
                   && (f.radius < 0 || std::abs(r["raggio"].get<double>() - f.radius) < 1e-3);
        });
        EXPECT_TRUE(found) << f.area << " at " << f.z;
    }
    // The profile is the Ø30 the flat was milled from.
    for (const Json& e : a.body["documento"]["entities"]) {
        for (const Json& p : e["pts"])
            EXPECT_TRUE(p["z"] == 0.0 || p["z"] == 15.0) << e.dump();
    }
}

TEST_F(StepAnalysisTest, TurnedProfileIsTheHalfSectionAsContourSegmentsAndPageEntities)
{
    const Answer a = analyse("plain.step", stepOf(plainShaft(30.0, 100.0), "plain.step"));
    ASSERT_EQ(a.status, 200) << a.body.dump();
    // The end face at Z0 from the axis out, the Ø30 along 100, the far face back in.
    const double expected[][4] = {{0, 0, 30, 0}, {30, 0, 30, -100}, {30, -100, 0, -100}};
    ASSERT_EQ(a.body["profilo"].size(), 3u) << a.body["profilo"].dump();
    for (size_t i = 0; i < 3; ++i) {
        const auto s = cad::ContourSegment::fromJson(a.body["profilo"][i]);
        ASSERT_TRUE(s) << s.error();
        EXPECT_EQ(s->type, cad::ContourSegmentType::line);
        EXPECT_DOUBLE_EQ(s->startX, expected[i][0]);
        EXPECT_DOUBLE_EQ(s->startZ, expected[i][1]);
        EXPECT_DOUBLE_EQ(s->endX, expected[i][2]);
        EXPECT_DOUBLE_EQ(s->endZ, expected[i][3]);
    }
    const Json& doc = a.body["documento"];
    EXPECT_EQ(doc["format"], "dorvilex_cadcam_lathe");
    ASSERT_EQ(doc["entities"].size(), 3u);
    // On the page x runs along the axis and z is a radius.
    EXPECT_EQ(doc["entities"][1]["type"], "line");
    EXPECT_EQ(doc["entities"][1]["pts"], Json::parse(R"([{"x":0.0,"z":15.0},{"x":-100.0,"z":15.0}])"));
}

TEST_F(StepAnalysisTest, ExamplesReadAsTheirKindAndTheFacetedOneHasNoSolid)
{
    // Volumes by hand, section by section: cylinders, the chamfers' frustums
    // π h (R² + R r + r²) / 3, the hexagon 2√3 × 12² × 12; and by OpenCASCADE
    // on the solid the example was written from.
    const double chamfer1 = M_PI * (100.0 + 90.0 + 81.0) / 3.0;  // Ø18 → Ø20 over 1
    const double chamfer2 = M_PI * (225.0 + 210.0 + 196.0) / 3.0;  // Ø28 → Ø30 over 1
    struct Case {
        const char* file;
        TopoDS_Shape shape;
        int status;
        const char* outcome;
        double length, maxDiameter;
        int faces;
        double handVolume;
    } cases[] = {
        {"albero_sede_cuscinetto.step", bearingSeatShaft(), 200, "tornito", 120.0, 30.0, 10,
         chamfer1 + M_PI * (100.0 * 29.0 + 156.25 * 45.0 + 225.0 * 43.0) + 2.0 * chamfer2},
        // Ø40 less the Ø22 bore, less two grooves Ø38 × 1.3.
        {"boccola_gole_seeger.step", circlipBush(), 200, "tornito", 50.0, 40.0, 12,
         M_PI * ((400.0 - 121.0) * 50.0 - 2.0 * (400.0 - 361.0) * 1.3)},
        // The hexagon 24 across flats reaches Ø24 / cos 30° at its corners.
        {"perno_fori_radiali_esagono.step", hexagonPin(), 200, "tornitoConRiserva", 62.0,
         48.0 / std::sqrt(3.0), 11,
         2.0 * std::sqrt(3.0) * 144.0 * 12.0 + M_PI * 64.0 * 49.0 + M_PI * (64.0 + 56.0 + 49.0) / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Answer a = analyse(c.file, example(c.file));
        ASSERT_EQ(a.status, c.status) << a.body.dump();
        EXPECT_EQ(a.body["verdetto"]["esito"], c.outcome);
        EXPECT_NEAR(a.body["ingombro"]["lunghezza"].get<double>(), c.length, 1e-3);
        EXPECT_NEAR(a.body["ingombro"]["diametroMax"].get<double>(), c.maxDiameter, 1e-3);
        EXPECT_EQ(a.body["solido"]["facce"], c.faces);
        EXPECT_EQ(facesOf(c.shape), c.faces);
        const double volume = a.body["solido"]["volumeMm3"].get<double>();
        EXPECT_NEAR(volume, volumeOf(c.shape), volumeOf(c.shape) * 1e-3);
        EXPECT_NEAR(volume, c.handVolume, c.handVolume * 1e-3);
        EXPECT_FALSE(a.body["documento"]["entities"].empty());
    }
    // The bush's Ø22 bore is its inner profile; its grooves are Ø38 in the outer one.
    const Answer bush = analyse("b.step", example("boccola_gole_seeger.step"));
    int inner = 0, grooveBottoms = 0;
    for (const Json& e : bush.body["documento"]["entities"]) {
        inner += e.value("layer", "") == "int" && e["pts"][0]["z"] == 11.0;
        grooveBottoms += e["pts"][0]["z"] == 19.0 && e["pts"][1]["z"] == 19.0;
    }
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(grooveBottoms, 2);
    // The pin's six milled flats are kept as reserve: 12 from the axis, 13.856 × 12 each.
    const Answer pin = analyse("p.step", example("perno_fori_radiali_esagono.step"));
    int flats = 0;
    for (const Json& f : pin.body["verdetto"]["facceConRiserva"])
        flats += f["tipo"] == "piano" && std::abs(f["raggio"].get<double>() - 12.0) < 1e-3
                 && std::abs(f["areaMm2"].get<double>() - 12.0 * 24.0 / std::sqrt(3.0)) < 1e-2;
    EXPECT_EQ(flats, 6) << pin.body["verdetto"].dump();

    const Answer faceted = analyse("albero_sfaccettato.step", example("albero_sfaccettato.step"));
    ASSERT_EQ(faceted.status, 422) << faceted.body.dump();
    EXPECT_EQ(faceted.body["verdetto"]["esito"], "nonTornito");
    EXPECT_EQ(faceted.body["verdetto"]["motivi"][0]["codice"], "noSolid");
}

TEST_F(StepAnalysisTest, AssemblyListsItsBodiesAndAnalysesTheOneNamed)
{
    const QByteArray file = stepOf(twoBodies(), "two.step");
    const Answer all = analyse("two.step", file);
    ASSERT_EQ(all.status, 200) << all.body.dump();
    EXPECT_EQ(all.body["verdetto"]["esito"], "assieme");
    EXPECT_EQ(all.body["corpiTotali"], 2);
    ASSERT_EQ(all.body["corpi"].size(), 2u);
    EXPECT_EQ(all.body["corpi"][0]["indice"], 1);
    EXPECT_EQ(all.body["corpi"][0]["riquadroGlobale"], Json::parse("[30.0,30.0,120.0]"));
    EXPECT_EQ(all.body["corpi"][1]["riquadroGlobale"], Json::parse("[100.0,60.0,10.0]"));

    const Answer shaft = analyse("two.step", file, "1");
    EXPECT_EQ(shaft.status, 200);
    EXPECT_EQ(shaft.body["verdetto"]["esito"], "tornito");
    EXPECT_EQ(shaft.body["corpoScelto"]["indice"], 1);
    const Answer plate = analyse("two.step", file, "2");
    EXPECT_EQ(plate.status, 422);
    EXPECT_EQ(plate.body["verdetto"]["esito"], "nonTornito");
    for (const char* body : {"3", "x"}) {
        const Answer none = analyse("two.step", file, body);
        EXPECT_EQ(none.status, 422) << body;
        EXPECT_EQ(none.body["verdetto"]["motivi"][0]["codice"], "bodyNotFound") << body;
        EXPECT_EQ(none.body["verdetto"]["motivi"][0]["parametri"]["corpi"], 2) << body;
    }
}

TEST_F(StepAnalysisTest, RequestsWithoutAccountFileOrStepAreRefusedWithTheirCodes)
{
    const QByteArray shaft = example("albero_sede_cuscinetto.step");
    EXPECT_EQ(post("a.step", shaft, {}, "-")->wait().status, 401);
    EXPECT_EQ(post("a.step", shaft, {}, "not-a-session")->wait().status, 401);
    const Answer missing = analyse({}, {});
    EXPECT_EQ(missing.status, 422);
    EXPECT_EQ(missing.body["code"], "file_mancante");
    const Answer text = analyse("notes.step", "just some text, not ISO-10303-21");
    EXPECT_EQ(text.status, 422);
    EXPECT_EQ(text.body["code"], "non_step");
    // A path in the name comes back as the name alone.
    EXPECT_EQ(analyse("C:\\parti\\../albero.step", shaft).body["file"], "albero.step");
}

TEST_F(StepAnalysisTest, ThirtyMebibytesPassAndMoreIsRefusedBeforeTheBodyIsRead)
{
    // Exactly 30 MiB gets past the size check (and is no STEP); one byte more does not.
    const qint64 limit = LocalBackend::kMaxStepFileBytes;
    const Answer exact = analyse("big.step", QByteArray(limit, ' '));
    EXPECT_EQ(exact.status, 422);
    EXPECT_EQ(exact.body["code"], "non_step");
    EXPECT_EQ(analyse("big.step", QByteArray(limit + 1, ' ')).status, 413);

    // A request announced above the route's limit is answered from its head alone.
    const QByteArray auth = "Authorization: Bearer " + token + "\r\n";
    PendingCall huge(backend->port(), head(LocalBackend::kMaxStepRequestBytes + 1, auth));
    const Answer refused = huge.wait(10'000);
    EXPECT_EQ(refused.status, 413);
    // The other routes keep their 8 MiB.
    PendingCall other(backend->port(), "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1:"
                                           + QByteArray::number(backend->port())
                                           + "\r\nContent-Type: application/json\r\nContent-Length: "
                                           + QByteArray::number(LocalBackend::kMaxBodyBytes + 1)
                                           + "\r\n\r\n");
    EXPECT_EQ(other.wait(10'000).status, 413);

    // Uploads wait in a folder of this user's only, and do not stay there.
    const QString spool = dataDir.filePath(QStringLiteral("spool"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(spool).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QDir(spool).entryList(QDir::Files).isEmpty());
}

TEST_F(StepAnalysisTest, HostileFileIsStoppedAtTheTimeOrMemoryLimitWhileTheBackendAnswersOthers)
{
    start(std::chrono::milliseconds(1'500));
    const QByteArray prism = stepOf(polygonPrism(5'000, 60.0, 20.0), "prism.step");
    auto hostile = post("prism.step", prism);
    // Meanwhile: the same account is told it has an analysis running, and
    // other requests are answered.
    dorvilex::testing::settle(300);
    const Answer second = post("again.step", example("albero_sede_cuscinetto.step"))->wait();
    EXPECT_EQ(second.status, 409) << second.body.dump();
    EXPECT_FALSE(hostile->done());
    const QByteArray otherUser = testing::registerLocalUser(http, "bruno@example.org").toUtf8();
    const Answer other = post("a.step", example("albero_sede_cuscinetto.step"), {}, otherUser)->wait();
    EXPECT_EQ(other.status, 200);
    EXPECT_FALSE(hostile->done()) << "the small file was answered while the hostile one ran";

    const Answer killed = hostile->wait(20'000);
    EXPECT_EQ(killed.status, 422) << killed.body.dump();
    EXPECT_EQ(killed.body["code"], "troppo_grande");
    EXPECT_GE(killed.elapsedMs, 1'400);
    EXPECT_LT(killed.elapsedMs, 4'000);
    EXPECT_TRUE(spinUntil([&] { return QDir(dataDir.filePath(QStringLiteral("spool"))).isEmpty(); }, 2'000));
    // The account may analyse again at once.
    EXPECT_EQ(analyse("a.step", example("albero_sede_cuscinetto.step")).status, 200);

    // A client that goes away takes its worker with it: the account is free again at once.
    start(std::chrono::milliseconds(60'000));
    {
        auto leaving = post("prism.step", prism);
        dorvilex::testing::settle(500);
    }
    dorvilex::testing::settle(200);
    const Answer after = analyse("a.step", example("albero_sede_cuscinetto.step"));
    EXPECT_EQ(after.status, 200) << after.body.dump();

#if defined(__SANITIZE_ADDRESS__)
    return;  // a sanitized worker has no address-space bound (see StepAnalysisService)
#endif
    // Within the time but past the memory limit: the same answer, for the memory.
    start(std::chrono::milliseconds(60'000), 160LL << 20);
    const Answer hungry = post("prism.step", prism)->wait(60'000);
    EXPECT_EQ(hungry.status, 422) << hungry.body.dump();
    EXPECT_EQ(hungry.body["code"], "troppo_grande");
    EXPECT_NE(hungry.body.value("message", "").find("memoria"), std::string::npos) << hungry.body.dump();
    EXPECT_EQ(analyse("a.step", example("albero_sede_cuscinetto.step")).status, 200)
        << "small files still fit";
}

TEST_F(StepAnalysisTest, ApplicationsClientGetsTheLatheProfileOfAnExample)
{
    // The client as the import flow makes it, through the backend's HTTP client.
    core::HttpClient client(core::defaultScheduler());
    const QString session = QString::fromLatin1(token);
    client.setSessionTokenProvider([session] { return std::optional<QString>(session); });
    cad::StepUploadClient upload({client, [session] { return std::optional<QString>(session); },
                                  [] {
                                      return Json{{"platform", "windows"}, {"app_version", "1.0.0"}};
                                  }});
    std::optional<cad::StepUploadClient::Result> result;
    std::vector<cad::StepImportPhase> phases;
    upload.analyze(
        dorvilex::testing::sourceAssets() + QStringLiteral("/examples/step/boccola_gole_seeger.step"),
        std::nullopt, [&](cad::StepImportPhase p) { phases.push_back(p); },
        [&](cad::StepUploadClient::Result r) { result = std::move(r); });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 30'000));
    ASSERT_TRUE(std::holds_alternative<cad::StepAnalysis>(*result))
        << std::get<cad::StepImportException>(*result).toString().toStdString();
    const cad::StepAnalysis& a = std::get<cad::StepAnalysis>(*result);
    EXPECT_EQ(a.outcome, cad::StepOutcome::tornito);
    EXPECT_TRUE(a.hasLatheProfile());
    EXPECT_EQ(a.fileName, QStringLiteral("boccola_gole_seeger.step"));
    EXPECT_EQ(a.length, 50.0);
    EXPECT_EQ(a.maxDiameter, 40.0);
    EXPECT_EQ(a.faceCount, 12);
    EXPECT_EQ(a.entityCount(), 12);
    EXPECT_EQ(phases, (std::vector{cad::StepImportPhase::uploading, cad::StepImportPhase::analyzing}));

    // The faceted file: an analysis that says there is no solid, not an error.
    result.reset();
    upload.analyze(dorvilex::testing::sourceAssets()
                       + QStringLiteral("/examples/step/albero_sfaccettato.step"),
                   std::nullopt, nullptr, [&](cad::StepUploadClient::Result r) { result = std::move(r); });
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 30'000));
    ASSERT_TRUE(std::holds_alternative<cad::StepAnalysis>(*result));
    const cad::StepAnalysis& none = std::get<cad::StepAnalysis>(*result);
    EXPECT_EQ(none.outcome, cad::StepOutcome::nonTornito);
    ASSERT_EQ(none.reasons.size(), 1u);
    EXPECT_EQ(none.reasons[0].kind, cad::StepReasonKind::noSolid);
    EXPECT_FALSE(none.hasLatheProfile());
}

}  // namespace
}  // namespace dorvilex::tools
