#include "app/cnc/store/StateAside.h"

#include "app/core/base/AtomicFile.h"
#include "app/core/base/Quarantine.h"

#include <QByteArray>
#include <QFileInfo>

namespace dorvilex::cnc {

QString keepStateAside(const QString& preferencesFile, const char* stateKey, const QDateTime& now,
                       const std::string& text, const std::function<void(const QString& error)>& failed)
{
    const QString folder = QFileInfo(preferencesFile).absolutePath();
    const auto aside
        = core::quarantineAs(folder + QLatin1Char('/') + QString::fromLatin1(stateKey),
                             QStringLiteral(".json"), now, [&](const QString& target) {
                                 QString error;
                                 if (core::writeFileAtomic(target, QByteArray::fromStdString(text), &error))
                                     return true;
                                 if (failed)
                                     failed(error);
                                 return false;
                             });
    return aside.value_or(QString());
}

}  // namespace dorvilex::cnc
