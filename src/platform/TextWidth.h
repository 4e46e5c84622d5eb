#pragma once
#include <QFont>
#include <QStringList>

namespace platform {

// The widest horizontal advance among `texts` in `font` (0 when all are empty), as
// QFontMetrics measures it. Only the texts that can be the widest are measured, each
// once: of a column with hundreds of texts of about the widest width, the 256 widest
// by their characters' advances, so that the result can then fall short by the
// kerning of a pair or two.
int widestAdvance(const QStringList& texts, const QFont& font);

} // namespace platform
