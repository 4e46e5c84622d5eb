/*
 * Builds, finds, cuts and replaces the characteristic element at the end of a code's tail. Finding
 * it rests on counting group separators in elementStart, which CutFasovka, withElement and
 * applyToAll rely on, so a change there affects them all. The tables in info and checkValue are
 * indexed by the Kind value and must keep the order of that enum. Nothing is remembered between
 * calls.
 */
#include "documents/Packing.h"

using namespace Qt::StringLiterals;

namespace {

const QChar kGS(29);

// An empty text passes, so the callers test for emptiness first.
bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

namespace Packing {

const KindInfo& info(Kind kind)
{
    static const KindInfo table[kKinds] = {
        {"30", u"ШТ"_s, u"Количество, шт"_s, 8},
        {"3113", u"ММ"_s, u"Длина, мм"_s, 6},
        {"3353", u"МЛ"_s, u"Объем, мл"_s, 6},
        {"3103", u"Г"_s, u"Вес, г"_s, 6},
    };
    return table[int(kind)];
}

QStringList kindNames()
{
    return {u"Количество товара"_s, u"Длина товара"_s, u"Объем товара"_s, u"Вес товара"_s};
}

std::optional<Kind> kindOfTitle(const QString& title)
{
    for (int k = 0; k < kKinds; ++k)
        if (info(Kind(k)).title == title)
            return Kind(k);
    return std::nullopt;
}

QString element(Kind kind, const QString& value)
{
    // A length of 1500 becomes 001500, giving byte 29 and 3113001500; a quantity of 12 stays as
    // typed, giving byte 29 and 3012.
    const QString padded = kind == Kind::Quantity ? value : value.rightJustified(6, u'0');
    return kGS + QLatin1String(info(kind).ai) + padded;
}

bool validValue(Kind kind, const QString& value)
{
    return !value.isEmpty() && value.size() <= info(kind).maxLength && allDigits(value);
}

std::optional<Refusal> checkValue(Kind kind, const QString& value)
{
    struct Messages
    {
        QString empty, notDigits, tooLong;
    };
    static const Messages messages[kKinds] = {
        {u"Введите количество товаров, прикрепляемых к кодам"_s, u"Количество должно быть числом"_s,
         u"Максимальное количество не может превышать 99 999 999 шт"_s},
        {u"Введите длину товаров, прикрепляемых к кодам"_s, u"Длина должно быть числом"_s,
         u"Максимальная длина не может превышать 999 999 мм"_s},
        {u"Введите объем товаров, прикрепляемый к кодам"_s, u"Объем должен быть числом"_s,
         u"Максимальный объем не может превышать 999 999 мл"_s},
        {u"Введите вес товаров, прикрепляемый к кодам"_s, u"Вес должен быть числом"_s,
         u"Максимальный вес не может превышать 999 999 г"_s},
    };
    const Messages& m = messages[int(kind)];
    const bool quantity = kind == Kind::Quantity;
    // Emptiness comes first because allDigits accepts an empty text.
    if (value.isEmpty())
        return Refusal{m.empty, quantity ? u"1"_s : u"1000"_s};
    if (!allDigits(value))
        return Refusal{m.notDigits, quantity ? u"100"_s : u"1000"_s};
    // The limit counts characters, so leading zeros use it up: 0000001 is too long for a weight.
    if (value.size() > info(kind).maxLength)
        return Refusal{m.tooLong, quantity ? u"99999999"_s : u"999999"_s};
    return std::nullopt;
}

bool applyTableValue(Kind kind, QString& value, QString& tail)
{
    if (validValue(kind, value)) {
        tail = withElement(kind, tail, value);
        return false;
    }
    // A missing or faulty value leaves the row without an element, as an emptied
    // cell does when typed by hand.
    value.clear();
    tail = Shoes::CutFasovka(tail);
    return true;
}

qsizetype elementStart(QStringView tail)
{
    // The positions of the first four separators: one pass, without copies.
    qsizetype at[4];
    int found = 0;
    // The search can stop at the fourth separator, which is enough to tell exactly three from
    // more.
    for (qsizetype i = 0; i < tail.size() && found < 4; ++i)
        if (tail[i] == kGS)
            at[found++] = i;
    // With exactly three separators, the first two belong to the code itself and the third opens
    // the element.
    if (found == 3)
        return at[2];
    // In a short tail such as separator, 93abcd, separator, 3103001500, the element starts at
    // index 7. Two separators without 93 mean a full tail that has no element yet.
    if (found == 2 && tail.size() >= 3 && tail[1] == u'9' && tail[2] == u'3')
        return at[1];
    // No separator, one, or four and more: there is no element to tell apart.
    return tail.size();
}

QString withElement(Kind kind, const QString& tail, const QString& value)
{
    // Cutting first keeps elements from piling up: a full tail with two separators grows to three,
    // and the next call cuts it back to two before adding.
    return Shoes::CutFasovka(tail) + element(kind, value);
}

void applyToAll(Kind kind, const QString& value, QStringList& tails)
{
    // The element is the same for every tail, so it is built once; the result for each tail equals
    // that of withElement.
    const QString e = element(kind, value);
    for (QString& tail : tails) {
        const qsizetype keep = elementStart(tail);
        QString out;
        out.reserve(keep + e.size());
        out.append(QStringView(tail).left(keep));
        out.append(e);
        tail = std::move(out);
    }
}

} // namespace Packing

namespace Shoes {

int NthPos(const QString& sub, const QString& text, int n)
{
    if (n <= 0 || sub.isEmpty() || text.isEmpty())
        return 0;
    qsizetype from = 0;
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = text.indexOf(sub, from);
        if (at < 0)
            return 0;
        // The search resumes after the whole match, so matches do not overlap: the second "aa" in
        // "aaaa" is at position 3.
        from = at + sub.size();
    }
    // Counting from 1 leaves 0 free to mean "not found".
    return int(at) + 1;
}

QString CutFasovka(const QString& tail)
{
    return tail.left(Packing::elementStart(tail));
}

} // namespace Shoes
