/*
 * Composes a tyre's name and defines how a suggestion entry shrinks to its value. ComposeName()
 * and LoadIndexAccepted() both cut entries through ValueKept(), so the name and the check see the
 * same value; the Fill functions append the profile's lists and leave the clearing to the caller.
 */
#include "catalogue/tires/NkTiresUnit.h"

#include "catalogue/core/NkProfile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace NkTiresUnit {

// Prefix "Шина", width 195, percent 65, construction 2, diameter 15, index "95: ..." and speed "T:
// ..." give "Шина 195/65R15 95T". The speed follows the index without a blank, and an unclassified
// value is left out.
QString ComposeName(const NameInput& in)
{
    const QString notClassified = QString::fromUtf16(kNotClassified);
    QString name = in.prefix.trimmed();
    if (in.useBrand) {
        const QString brand = in.brand.trimmed();
        const QString lower = brand.toLower();
        if (!brand.isEmpty() && lower != u"без товарного знака"_s && lower != u"нет"_s)
            name += u' ' + brand;
    }
    name += u' ' + in.width.trimmed() + u'/' + in.percent.trimmed();
    // Indexed by the construction's place in its list; an index outside it, such as -1 for no
    // choice, adds nothing.
    static const QStringList letters = {u"D"_s, u"B"_s, u"R"_s, u" "_s};
    if (in.construction >= 0 && in.construction < letters.size())
        name += letters.at(in.construction);
    name += in.diameter;
    if (in.useArticle)
        name += u' ' + in.article;
    if (in.useIndex) {
        const QString index = ValueKept(in.loadIndex);
        if (index != notClassified)
            name += u' ' + index;
    }
    if (in.useSpeed) {
        const QString speed = ValueKept(in.speed);
        if (speed != notClassified)
            name += speed;
    }
    return in.upper ? name.toUpper() : name;
}

QString ValueKept(const QString& entry)
{
    const qsizetype colon = entry.indexOf(u':');
    return colon < 0 ? entry : entry.left(colon);
}

bool LoadIndexAccepted(const QString& text)
{
    const QString index = ValueKept(text.trimmed()).trimmed();
    if (index == QString::fromUtf16(kNotClassified))
        return true;
    static const QRegularExpression digits(u"^\\d{1,3}$"_s);
    // Three digits at most, so toInt() cannot overflow: "279" passes, "280" and an empty text do
    // not.
    return digits.match(index).hasMatch() && index.toInt() <= 279;
}

void FillLoadIndex(const NkProfile::Profile& profile, QStringList& list)
{
    list.append(profile.list(u"loadIndexes"_s));
}

void FillSpeedIndex(const NkProfile::Profile& profile, QStringList& list)
{
    list.append(profile.list(u"speedIndexes"_s));
}

void FillBrandTires(const NkProfile::Profile& profile, QStringList& list)
{
    list.append(profile.list(u"brands"_s));
}

void FillModelTires(const NkProfile::Profile& profile, QStringList& list)
{
    list.append(profile.list(u"models"_s));
}

} // namespace NkTiresUnit
