#include "app/viewer/web/SharedFrames.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorvilex::viewer::host {

namespace {

constexpr char kPrefix[] = "/dorvilex-frames-";
// A slot holds one picture: far more than any screen's, far less than memory.
constexpr qsizetype kMaxSlotBytes = 64 * 1024 * 1024;

QString systemError(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool sizeAllowed(qsizetype slotBytes) { return slotBytes > 0 && slotBytes <= kMaxSlotBytes; }

std::optional<int> intField(const QVariantMap& fields, const char* name)
{
    const auto it = fields.constFind(QString::fromLatin1(name));
    if (it == fields.constEnd())
        return std::nullopt;
    bool ok = false;
    const int value = it->toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

SharedFrames::SharedFrames(QString name, uchar* data, qsizetype slotBytes, bool owner, bool writable)
    : m_name(std::move(name)), m_data(data), m_slotBytes(slotBytes), m_owner(owner), m_writable(writable)
{
}

SharedFrames::~SharedFrames()
{
    ::munmap(m_data, static_cast<size_t>(m_slotBytes * kSlots));
    // The host removes the name once it mapped the memory; should it never
    // have, the name goes with its page here.
    if (m_owner)
        ::shm_unlink(m_name.toLatin1().constData());
}

std::unique_ptr<SharedFrames> SharedFrames::create(qsizetype slotBytes, QString* error)
{
    if (!sizeAllowed(slotBytes)) {
        setError(error, QStringLiteral("slot size out of range"));
        return nullptr;
    }
    QByteArray random(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const QString name = QString::fromLatin1(kPrefix) + QString::fromLatin1(random.toHex());
    const QByteArray path = name.toLatin1();
    // Never an existing segment: a name taken is a failure, not a shared one.
    const int fd = ::shm_open(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setError(error, systemError("shm_open"));
        return nullptr;
    }
    const auto total = static_cast<off_t>(slotBytes * kSlots);
    // The umask can only narrow the mode; this makes it exactly the user's.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, total) != 0) {
        setError(error, systemError("ftruncate"));
        ::close(fd);
        ::shm_unlink(path.constData());
        return nullptr;
    }
    void* data = ::mmap(nullptr, static_cast<size_t>(total), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) {
        setError(error, systemError("mmap"));
        ::shm_unlink(path.constData());
        return nullptr;
    }
    return std::unique_ptr<SharedFrames>(
        new SharedFrames(name, static_cast<uchar*>(data), slotBytes, true, false));
}

std::unique_ptr<SharedFrames> SharedFrames::open(const QString& name, qsizetype slotBytes, QString* error)
{
    static const QRegularExpression ours(QStringLiteral("^/dorvilex-frames-[0-9a-f]{32}$"));
    if (!ours.match(name).hasMatch() || !sizeAllowed(slotBytes)) {
        setError(error, QStringLiteral("not a frame buffer of ours"));
        return nullptr;
    }
    const QByteArray path = name.toLatin1();
    const int fd = ::shm_open(path.constData(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        setError(error, systemError("shm_open"));
        return nullptr;
    }
    struct stat st {};
    const bool sound = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0
                       && st.st_size == static_cast<off_t>(slotBytes * kSlots);
    if (!sound) {
        setError(error, QStringLiteral("frame buffer of another user, open to others or of another size"));
        ::close(fd);
        return nullptr;
    }
    void* data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    // Mapped or not, nobody else is to find it by its name.
    ::shm_unlink(path.constData());
    if (data == MAP_FAILED) {
        setError(error, systemError("mmap"));
        return nullptr;
    }
    return std::unique_ptr<SharedFrames>(
        new SharedFrames(name, static_cast<uchar*>(data), slotBytes, false, true));
}

QVariantMap fieldsOf(const FrameLayout& l)
{
    return {{"generation", l.generation},
            {"slot", l.slot},
            {"width", l.width},
            {"height", l.height},
            {"stride", l.stride}};
}

std::optional<FrameLayout> frameLayoutOf(const QVariantMap& fields, qsizetype slotBytes)
{
    const auto generation = intField(fields, "generation");
    const auto slot = intField(fields, "slot");
    const auto width = intField(fields, "width");
    const auto height = intField(fields, "height");
    const auto stride = intField(fields, "stride");
    if (!generation || !slot || !width || !height || !stride)
        return std::nullopt;
    if (*slot < 0 || *slot >= SharedFrames::kSlots || *width <= 0 || *height <= 0 || *stride % 4 != 0
        || qint64(*stride) < qint64(*width) * 4 || qint64(*stride) * *height > qint64(slotBytes))
        return std::nullopt;
    return FrameLayout{*generation, *slot, *width, *height, *stride};
}

}  // namespace dorvilex::viewer::host
