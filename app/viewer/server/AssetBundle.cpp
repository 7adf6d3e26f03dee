#include "app/viewer/server/AssetBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dorvilex::viewer {

bool isSafeRelativePath(const QString& rest)
{
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.contains(QLatin1String(".."))
        || rest.contains(QLatin1Char('\\')) || (rest.size() > 1 && rest[1] == QLatin1Char(':')))
        return false;
    for (QChar c : rest)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

AssetBundle::AssetBundle(QString assetRoot, QString threeRoot)
    : m_assetRoot(std::move(assetRoot)), m_threeRoot(std::move(threeRoot))
{
}

bool AssetBundle::hasThreeLibrary() const
{
    return fileOf(QStringLiteral("assets/web/three/three.module.js")).has_value();
}

std::optional<QString> AssetBundle::fileOf(const QString& key) const
{
    static const QString three = QStringLiteral("assets/web/three/");
    static const QString assets = QStringLiteral("assets/");
    QString root;
    QString rest;
    if (key.startsWith(three)) {
        rest = key.mid(three.size());
        if (rest.startsWith(QLatin1String("addons/"))) {
            root = m_threeRoot + QStringLiteral("/examples/jsm");
            rest = rest.mid(7);
        } else {
            root = m_threeRoot + QStringLiteral("/build");
        }
    } else if (key.startsWith(assets)) {
        root = m_assetRoot;
        rest = key.mid(assets.size());
    } else {
        return std::nullopt;
    }
    if (!isSafeRelativePath(rest))
        return std::nullopt;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(root + QLatin1Char('/') + rest);
    const QString canonical = info.canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty() || !info.isFile())
        return std::nullopt;
    // The roots are links in the build tree; what they point to is the boundary.
    if (!canonical.startsWith(canonicalRoot + QLatin1Char('/')))
        return std::nullopt;
    return canonical;
}

std::optional<QByteArray> AssetBundle::read(const QString& key, QString* error) const
{
    const auto file = fileOf(key);
    if (!file) {
        if (error)
            *error = QStringLiteral("asset non trovato: ") + key;
        return std::nullopt;
    }
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return f.readAll();
}

std::optional<QString> AssetBundle::readText(const QString& key, QString* error) const
{
    auto bytes = read(key, error);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

}  // namespace dorvilex::viewer
