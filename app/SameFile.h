#pragma once

#include <QString>
#include <QStringList>

namespace talvik {

// Whether two paths name one file: through symbolic links, and for hard links as well, so that
// an output is never written over one of its own inputs. A path that does not exist yet names
// no file that exists.
bool sameFile(const QString& a, const QString& b);

// The first of `inputs` that `output` would overwrite; empty when it overwrites none.
QString inputOverwrittenBy(const QString& output, const QStringList& inputs);

}  // namespace talvik
