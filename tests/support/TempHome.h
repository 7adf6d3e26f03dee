#pragma once

#include "app/core/base/Folders.h"

#include <QTemporaryDir>

namespace dorvilex::testing {

// A fresh home for one test: every standard folder lives in a temporary
// directory that disappears with the test.
class TempHome {
public:
    TempHome() : m_folders(core::Folders::under(m_dir.path())), m_scope(m_folders) {}

    QString root() const { return m_dir.path(); }
    const core::Folders& folders() const { return m_folders; }

private:
    QTemporaryDir m_dir;
    core::Folders m_folders;
    core::ScopedFolders m_scope;
};

}  // namespace dorvilex::testing
