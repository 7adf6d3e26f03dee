#pragma once

#include <QString>

namespace dorvilex::core {

// The standard folders every subsystem writes under. Tests and end-to-end runs
// redirect them all at once (ScopedFolders, or DORVILEX_HOME for a whole process).
struct Folders {
    QString applicationSupport;  // roaming application data of the company and product
    QString documents;
    QString temporary;  // private to the user, never the shared temporary folder

    static Folders standard();
    // Everything under one root: <root>/AppData, <root>/Documents, <root>/Temp.
    static Folders under(const QString& root);
};

// The folders in force: DORVILEX_HOME when set, else the system's.
const Folders& folders();

class ScopedFolders {
public:
    explicit ScopedFolders(Folders replacement);
    ~ScopedFolders();
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;

private:
    Folders m_previous;
};

}  // namespace dorvilex::core
