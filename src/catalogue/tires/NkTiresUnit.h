#pragma once
#include <QString>
#include <QStringList>

namespace NkProfile {
struct Profile;
}

// The tyre card's own rules that need no window: the composed name, the value a
// suggestion entry leaves in the card, the load-index bound and the four vocabularies.
namespace NkTiresUnit {

// What the composed name is made of: the editors' texts as they stand and the
// settings switches.
struct NameInput
{
    QString prefix;
    QString brand;
    QString width;
    QString percent;
    int construction = -1; // the construction list's item; -1 none chosen
    QString diameter;
    QString article;
    QString loadIndex;
    QString speed;
    bool useBrand = true;
    bool useArticle = true;
    bool useIndex = true;
    bool useSpeed = true;
    bool upper = true;
};

// "АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91T": the prefix, the brand, the size with
// the construction letter and the diameter glued to it, the model, the load index and
// the speed letter glued to the index.
QString ComposeName(const NameInput& in);

// The text before the first ":" of a suggestion entry ("95: (690 кг)" keeps "95");
// an entry without one is kept whole.
QString ValueKept(const QString& entry);

// The text that stands for "no class" in the tyre lists; the name leaves it out.
inline constexpr const char16_t* kNotClassified = u"НЕ КЛАССИФИЦИРОВАНО";

// Whether a load-index box's text may be saved: "НЕ КЛАССИФИЦИРОВАНО" or a whole
// number from 0 to 279 (the text before its first ":", trimmed).
bool LoadIndexAccepted(const QString& text);

// The vocabularies: each appends its entries in order, without clearing, sorting or
// dropping repeats.
void FillLoadIndex(const NkProfile::Profile& profile, QStringList& list);
void FillSpeedIndex(const NkProfile::Profile& profile, QStringList& list);
void FillBrandTires(const NkProfile::Profile& profile, QStringList& list);
void FillModelTires(const NkProfile::Profile& profile, QStringList& list);

} // namespace NkTiresUnit
