#pragma once
#include <QFont>
#include <QStringList>

namespace platform {

// The widest horizontal advance among `texts` in `font` (0 when all are empty). Long
// lists are measured on every core; a text repeated is measured once per share.
int widestAdvance(const QStringList& texts, const QFont& font);

} // namespace platform
