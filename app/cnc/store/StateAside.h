#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>

namespace dorvilex::cnc {

// Keeps the text of a saved machine state that did not read back, beside the
// preferences file, under the damaged-file name of its key, so that the next
// save cannot write over the only copy. Gives the file written, or an empty
// text when none could be written (`failed` hears why).
QString keepStateAside(const QString& preferencesFile, const char* stateKey, const QDateTime& now,
                       const std::string& text, const std::function<void(const QString& error)>& failed);

}  // namespace dorvilex::cnc
