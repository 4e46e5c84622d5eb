/*
 * Works out the ten-digit code by walking a chain of questions. A setter stores its answer, in
 * most cases puts the rows below back to their first answers through resetBelow, offers the row
 * that comes next and stores the result of decide(). decide() looks at the answers from the top
 * down and stops at the first that settles the code, so answers further down may hold values that
 * have no effect.
 */
#include "catalogue/shoes/TnVedWizard.h"

using namespace Qt::StringLiterals;

namespace {

const QString kChild = u"Детская"_s;
const QString kMale = u"Мужская"_s;
const QString kFemale = u"Женская"_s;
const QString kUnisex = u"Унисекс"_s;

// A code by the gender: for the leather sole and for any other (no unisex code of
// the leather sole: that gender is offered only for the others).
QString byGender(const QString& gender, bool leather, const QStringList& leatherCodes,
                 const QStringList& otherCodes)
{
    // The position in this list picks the code, so code lists keep the order child, male, female,
    // unisex. "Унисекс" is 3, past the end of a three-code leather list, and gives an empty code,
    // as does an unknown gender (-1).
    static const QStringList order = {kChild, kMale, kFemale, kUnisex};
    const qsizetype at = order.indexOf(gender);
    const QStringList& codes = leather ? leatherCodes : otherCodes;
    return at >= 0 && at < codes.size() ? codes.at(at) : QString();
}

} // namespace

const QStringList& TnVedWizard::soles()
{
    static const QStringList list = {
        u"Резина"_s, u"Пластмасса"_s, u"Натуральная кожа"_s, u"Композиционная кожа"_s,
        u"Прочее (дерево, пробка, бечевка, веревка, картон, мех, текстиль, войлок, фетр, линолеум, волокно "
        u"рафии, солома, и т.д."_s};
    return list;
}

QStringList TnVedWizard::genders() const
{
    QStringList list = {kChild, kMale, kFemale};
    if (sole != kLeatherSole)
        list << kUnisex;
    return list;
}

void TnVedWizard::resetBelow(Row row)
{
    // A fresh wizard supplies the first answers, so the defaults in the class stay their single
    // source.
    const TnVedWizard first;
    for (int r = row + 1; r < RowCount; ++r)
        m_offered[r] = false;
    if (row < ToeCap)
        toeCap = first.toeCap;
    if (row < Sandals)
        sandals = first.sandals;
    // Platform and ankle share a row: a change of one resets the rows below but keeps the other.
    if (row < PlatformAnkle) {
        platform = first.platform;
        ankle = first.ankle;
    }
    if (row < Calf) {
        calf = first.calf;
        calfGender = first.calfGender;
    }
    if (row < Slippers)
        slippers = first.slippers;
    if (row < StrapsHeel) {
        straps = first.straps;
        heel = first.heel;
    }
    if (row < Gender)
        gender = first.gender;
}

QString TnVedWizard::decide() const
{
    // The order of the tests matters. With sport, toe cap, platform, ankle, slippers and straps
    // off, sole 0 and gender "Женская", all tests fall through to the last list and its third
    // code, 6403999800.
    if (sport)
        return ski ? u"6403120000"_s : u"6403190000"_s;
    if (toeCap)
        return u"6403400000"_s;
    const bool leather = sole == kLeatherSole;
    if (leather && sandals)
        return u"6403200000"_s;
    const auto pick = [leather](const char16_t* l, const char16_t* o) {
        return leather ? QString::fromUtf16(l) : QString::fromUtf16(o);
    };
    if (platform)
        return ankle ? pick(u"6403510500", u"6403910500") : pick(u"6403590500", u"6403990500");
    if (ankle)
        return calf ? byGender(calfGender, leather, {u"6403519100"_s, u"6403519500"_s, u"6403519900"_s},
                               {u"6403919100"_s, u"6403919600"_s, u"6403919800"_s, u"6403919300"_s})
                    : byGender(calfGender, leather, {u"6403511100"_s, u"6403511500"_s, u"6403511900"_s},
                               {u"6403911100"_s, u"6403911600"_s, u"6403911800"_s, u"6403911300"_s});
    if (slippers)
        return pick(u"6403595000", u"6403995000");
    if (straps && heel)
        return pick(u"6403591100", u"6403991100");
    if (straps)
        return byGender(gender, leather, {u"6403593100"_s, u"6403593500"_s, u"6403593900"_s},
                        {u"6403993100"_s, u"6403993600"_s, u"6403993800"_s, u"6403993300"_s});
    return byGender(gender, leather, {u"6403599100"_s, u"6403599500"_s, u"6403599900"_s},
                    {u"6403999100"_s, u"6403999600"_s, u"6403999800"_s, u"6403999300"_s});
}

void TnVedWizard::setSport(bool on)
{
    resetBelow(Sport);
    sport = on;
    if (!on)
        offer(ToeCap);
    m_code = decide();
}

void TnVedWizard::setSki(bool on)
{
    ski = on;
    m_code = decide();
}

void TnVedWizard::setToeCap(bool on)
{
    resetBelow(ToeCap);
    toeCap = on;
    if (on) {
        m_code = decide();
        return;
    }
    offer(Sole);
    // Without a toe cap the sole starts again as leather; setSole also resets the rows below and
    // sets the code, at this point 6403200000, since sandals return to true.
    setSole(kLeatherSole);
}

void TnVedWizard::setSole(int chosen)
{
    resetBelow(Sole);
    // An index outside soles() becomes the leather sole.
    sole = chosen >= 0 && chosen < soles().size() ? chosen : kLeatherSole;
    if (sole == kLeatherSole) {
        offer(Sandals);
        // "Унисекс" left the lists: a gender that was it is the first again.
        if (calfGender == kUnisex)
            calfGender = kChild;
        if (gender == kUnisex)
            gender = kChild;
    } else {
        // Sandals are asked for leather alone; decide() ignores that answer for other soles.
        offer(PlatformAnkle);
    }
    m_code = decide();
}

void TnVedWizard::setSandals(bool on)
{
    resetBelow(Sandals);
    sandals = on;
    if (!on)
        offer(PlatformAnkle);
    m_code = decide();
}

void TnVedWizard::setPlatform(bool on)
{
    resetBelow(PlatformAnkle);
    platform = on;
    // A platform settles the code together with the ankle answer, so no further row is offered.
    if (!platform && ankle)
        offer(Calf);
    else if (!platform)
        offer(Slippers);
    m_code = decide();
}

void TnVedWizard::setAnkle(bool on)
{
    resetBelow(PlatformAnkle);
    ankle = on;
    if (!platform && ankle)
        offer(Calf);
    else if (!platform)
        offer(Slippers);
    m_code = decide();
}

void TnVedWizard::setCalf(bool on)
{
    resetBelow(Calf);
    calf = on;
    m_code = decide();
}

void TnVedWizard::setCalfGender(const QString& chosen)
{
    resetBelow(Calf);
    calfGender = chosen;
    m_code = decide();
}

void TnVedWizard::setSlippers(bool on)
{
    resetBelow(Slippers);
    slippers = on;
    if (!on)
        offer(StrapsHeel);
    m_code = decide();
}

void TnVedWizard::setStraps(bool on)
{
    resetBelow(StrapsHeel);
    straps = on;
    // Straps with a heel have a code without gender; other combinations need the gender row.
    if (!straps || !heel)
        offer(Gender);
    m_code = decide();
}

void TnVedWizard::setHeel(bool on)
{
    // The heel alone leaves the gender as it was.
    heel = on;
    // Assigned rather than offered, because this answer can also withdraw the row.
    m_offered[Gender] = !heel || !straps;
    m_code = decide();
}

void TnVedWizard::setGender(const QString& chosen)
{
    gender = chosen;
    m_code = decide();
}
