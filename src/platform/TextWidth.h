#pragma once
#include <QFont>
#include <QStringList>

namespace platform {

// The widest horizontal advance among `texts` in `font` (0 when all are empty), as
// QFontMetrics measures it. Only the texts that can be the widest are measured, each
// once; long lists of them on every core.
int widestAdvance(const QStringList& texts, const QFont& font);

} // namespace platform
