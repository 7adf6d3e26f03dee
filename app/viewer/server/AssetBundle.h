#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dorvilex::viewer {

// The application's assets read by their keys ("assets/web/lathe_viewer.html").
// Keys under "assets/web/three/" come from the three.js package the build
// installs (its build/ folder, and examples/jsm/ under "addons/"), so no page
// ever needs a copy of the library or a public address.
class AssetBundle {
public:
    AssetBundle(QString assetRoot, QString threeRoot);

    // The file of a key, only when it exists and stays under its root once
    // links and "." parts are resolved; keys with "..", backslashes, NUL or
    // an absolute rest are refused.
    std::optional<QString> fileOf(const QString& key) const;
    std::optional<QByteArray> read(const QString& key, QString* error = nullptr) const;
    std::optional<QString> readText(const QString& key, QString* error = nullptr) const;

    // Whether three.js is where the pages import it from; without it every 3D page stays blank.
    bool hasThreeLibrary() const;
    QString threeLibraryFile() const { return m_threeRoot + QStringLiteral("/build/three.module.js"); }

    const QString& assetRoot() const { return m_assetRoot; }
    const QString& threeRoot() const { return m_threeRoot; }

private:
    QString m_assetRoot;
    QString m_threeRoot;
};

// A path part from outside that may be joined under a root: no "..", no
// backslash, no NUL or other control character, not absolute, no drive letter.
bool isSafeRelativePath(const QString& rest);

}  // namespace dorvilex::viewer
