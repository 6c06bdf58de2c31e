#pragma once

#include <QString>

namespace talvik {

// A write that is killed after it named its temporary file "NAME.XXXXXX" beside the target, but
// before the rename, leaves that file behind at full size. The next write of the same target
// removes such files: plain files of this user whose name is the target's name, a dot and the six
// letters the temporary-file naming uses. Links, folders and other users' files are left alone.
void removeTemporaryLeftovers(const QString& target);

// Whether `name` has the form of a temporary file of a write to `targetName`.
bool isTemporaryLeftoverName(const QString& name, const QString& targetName);

}  // namespace talvik
