#pragma once

#include <QString>
#include <QStringList>

namespace pixtally {

// The folder to scan at start: the first argument that is not a switch.
// Switches begin with "-"; a "/" begins an absolute path here, not a switch.
// A local file URI ("file:///…", as some file managers hand over a folder)
// stands for its path.
QString StartupPathFromArguments(const QStringList &arguments);

} // namespace pixtally
