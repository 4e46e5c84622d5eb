/*
 * Turns one row of codes and the print settings into what a label shows: field texts, a DataMatrix
 * payload and a bar code text. Field requests go through fieldValue to answerField, which decides
 * by layout what it answers, while prepareLabel sets the label's objects from dataMatrixPayload
 * and barcodeText. Package jobs use a parallel pair, packageJobValue and preparePackageJobLabel,
 * which cut the code slightly differently. The label functions work from the LabelInputs they are
 * given and keep nothing between labels, so a running EAN-13 series has to be advanced by the
 * caller beforehand.
 */
#include "printing/LabelFields.h"

#include "labels/DataMatrix.h"
#include "labels/LabelRender.h"
#include "labels/LabelTemplate.h"
#include "platform/Cp1251.h"

#include <QFile>

// The layouts are compiled into a static library; registering them here keeps the
// linker from dropping them from programs that only print labels.
static void registerLabelResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands at file
    // scope and not in LabelFields.
    Q_INIT_RESOURCE(label_layouts);
}

namespace Shoes {

QString Ean13CheckDigit(const QString& text, bool* ok)
{
    // Failure is assumed until the check digit is known, so the early returns below need not touch
    // `ok`.
    if (ok)
        *ok = false;
    if (text.size() < 12)
        return {};
    int odd = 0;
    int even = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        // For "460123456789" the odd positions add up to 24 and the even ones to 31.
        const int digit = c.unicode() - '0';
        // Positions count from 1: index 0 is position 1, an odd position.
        if (i % 2 == 0)
            odd += digit;
        else
            even += digit;
    }
    if (ok)
        *ok = true;
    // With the sums 24 and 31 the total is 3 * 31 + 24 = 117, its last digit 7, and the check
    // digit 10 - 7 = 3. The outer % 10 turns the 10 of a total that already ends in 0 into the
    // digit 0.
    return QString(QChar('0' + (10 - (3 * even + odd) % 10) % 10));
}

QString GetFasovkaValue(const QString& tail)
{
    const QString gs(QChar(29));
    // The separator is part of the search text, so a "30" that merely occurs inside another value
    // does not match.
    const qsizetype at30 = tail.indexOf(gs + QStringLiteral("30"));
    if (at30 >= 0)
        return tail.mid(at30 + 3);
    // The elements are tried in this order, not by their place in the tail: a "310" wins over a
    // "311" that stands before it.
    for (const char* element : {"310", "311", "335"}) {
        const qsizetype at = tail.indexOf(gs + QLatin1String(element));
        if (at < 0)
            continue;
        // Skips the separator, three element digits and the decimal-position digit. GS +
        // "3103000500" leaves "000500", which becomes "500" below; the position digit 3 itself is
        // dropped and not applied to the value.
        QString value = tail.mid(at + 1 + 3 + 1);
        qsizetype zeros = 0;
        while (zeros < value.size() && value.at(zeros) == QLatin1Char('0'))
            ++zeros;
        // A value of zeros alone ends up empty.
        return value.mid(zeros);
    }
    return {};
}

} // namespace Shoes

namespace LabelFields {

namespace {

// One row of the layout table. Rows are found by the numeric value of Layout, so their order has
// to match the enum.
struct LayoutInfo
{
    const char* caption;
    const char* file;
};

// The captions as the layout list shows them: all but the vertical one are
// written with the Cyrillic letter "х".
const LayoutInfo kLayouts[kLayoutCount] = {
    {"58х40 принтер этикеток", "mark58x40.fr3"},  {"58х30 принтер этикеток", "mark58x30.fr3"},
    {"43х25 принтер этикеток", "mark43x25.fr3"},  {"43x25 этикетка вертикально", "mark43x25v.fr3"},
    {"А4-36 штук лист (47х30)", "markA4x36.fr3"}, {"58х40 + ШК EAN13", "mark58x40ean13.fr3"},
    {"Пользовательская", "markUser.fr3"},         {"15х15 принтер этикеток", "mark15x15.fr3"},
    {"20х20 принтер этикеток", "mark20x20.fr3"},
};

bool isSmallSquare(Layout layout)
{
    // These two layouts have their own field answers and payload rule, and prepareLabel does not
    // touch a logo on them.
    return layout == Layout::Mark15x15 || layout == Layout::Mark20x20;
}

// The layouts whose event answers Pr3 (and hides the extra lines with six columns).
bool answersPr3(Layout layout)
{
    return layout == Layout::Mark58x40 || layout == Layout::Mark58x30 || layout == Layout::MarkA4x36 ||
           layout == Layout::Mark58x40Ean13;
}

// The layouts whose lines [Vid] and [Prz] give way to [Pr3].
bool layoutHidesLines(Layout layout)
{
    return layout == Layout::Mark58x40 || layout == Layout::Mark58x30 || layout == Layout::MarkA4x36;
}

QString cellOf(const LabelInputs& in, int column)
{
    // A column outside the grid, or inputs without a row reader, give a null string instead of a
    // call into the grid.
    if (column < 0 || column >= in.columnCount || !in.cell)
        return {};
    return in.cell(column);
}

// An SSCC of 18 digits is encoded with its identifier "00" in front.
QString withSsccIdentifier(const QString& value)
{
    return value.size() == 18 ? QStringLiteral("00") + value : value;
}

} // namespace

QString layoutCaption(Layout layout)
{
    // Indexes the table without a range check, so the value must be one of the nine layouts. The
    // captions are UTF-8 literals and need fromUtf8 for their Cyrillic letters.
    return QString::fromUtf8(kLayouts[int(layout)].caption);
}

QString layoutResource(Layout layout)
{
    return QStringLiteral(":/labels/") + QLatin1String(kLayouts[int(layout)].file);
}

bool loadLayout(Layout layout, labels::LabelTemplate& out, QString* error)
{
    // The static initialiser runs the registration once, on the first load; later calls go
    // straight to the file.
    static const bool registered = (registerLabelResources(), true);
    Q_UNUSED(registered);
    return labels::LabelTemplate::loadFile(layoutResource(layout), out, error);
}

QString gtinOf(const QString& code)
{
    // Indexes count from 0 here: 0 and 1 hold "01", 2 to 15 the GTIN, 16 and 17 "21", and the
    // serial starts at 18. A code that is too short gives a shorter or empty part, not an error.
    return code.mid(2, 14);
}

QString kmOf(const QString& code)
{
    return code.mid(18);
}

QString gtinwOf(const QString& code)
{
    // gtinwOf, kmwOf and kwOf cut a code into consecutive pieces: the GTIN with serial characters
    // 1 and 2, then the next nine, then the next two.
    return gtinOf(code) + code.mid(18, 2);
}

QString kmwOf(const QString& code)
{
    return code.mid(20, 9);
}

QString kwOf(const QString& code)
{
    return code.mid(29, 2);
}

int prColumn(const QString& field)
{
    bool ok = false;
    const int n = field.mid(2).toInt(&ok);
    // "Pr3" gives column 5, the same cell that answerField reads for Pr3 on the built-in layouts.
    return (ok ? n : 0) + 2;
}

namespace {

// Answers the field when the layout's value event knows it.
bool answerField(const QString& field, const LabelInputs& in, QString& out)
{
    // The result tells whether the field is known; `out` may be filled even when it is false, so
    // the caller must then ignore it. The order of the tests matters: "Prz" has to be caught
    // before the general "Pr" prefix, which would read it as column 2.
    const Layout layout = in.layout;
    if (layout == Layout::Mark15x15) {
        // The 15x15 layout knows the number field but prints it blank.
        out.clear();
        return field == QLatin1String("Nm");
    }
    if (layout == Layout::Mark20x20) {
        out = in.vid;
        return field == QLatin1String("Vid");
    }

    // The fields down to Ost are answered for the remaining layouts; those after the User test
    // belong to the user template alone. There "Pr3" fails the answersPr3 test and is read through
    // the general "Pr" branch.
    if (field == QLatin1String("GTIN"))
        out = gtinOf(in.code);
    else if (field == QLatin1String("KM"))
        out = kmOf(in.code);
    else if (field == QLatin1String("Nm"))
        out = in.numbering ? in.number : QString();
    else if (field == QLatin1String("Vid"))
        out = in.vid;
    else if (field == QLatin1String("Prz"))
        out = in.prz;
    else if (field == QLatin1String("INN"))
        out = in.inn;
    else if (field == QLatin1String("User"))
        out = in.user;
    else if (field == QLatin1String("Ost"))
        out.clear();
    else if (field == QLatin1String("Pr3") && answersPr3(layout))
        out = in.columnCount >= 6 ? cellOf(in, 5) : QString();
    else if (layout != Layout::User)
        return false;
    else if (field == QLatin1String("Ds3"))
        out = in.ds3;
    else if (field == QLatin1String("Ds4"))
        out = in.ds4;
    else if (field == QLatin1String("GTINW"))
        out = gtinwOf(in.code);
    else if (field == QLatin1String("KMW"))
        out = kmwOf(in.code);
    else if (field == QLatin1String("KW"))
        out = kwOf(in.code);
    else if (field == QLatin1String("SSCC"))
        out = in.ssccCell.size() == 20 ? in.ssccCell.mid(2) : in.ssccCell;
    else if (field == QLatin1String("PX") && !in.oneLabelMode)
        out = Shoes::GetFasovkaValue(in.tail);
    else if (field.startsWith(QLatin1String("Pr")))
        out = cellOf(in, prColumn(field));
    else
        return false;
    return true;
}

} // namespace

QString fieldValue(const QString& field, const LabelInputs& in)
{
    // Null means "not answered" and empty means "answered with nothing", so the two must stay
    // distinct for the report.
    QString value;
    if (!answerField(field, in, value))
        return {};
    // An answered field is never null, even when it prints nothing.
    return value.isNull() ? QString(QLatin1String("")) : value;
}

QByteArray dataMatrixPayload(const LabelInputs& in)
{
    const QString code = in.code;
    if (isSmallSquare(in.layout)) {
        // On the small squares the length of the code alone tells an SSCC, 18 bare digits or 20
        // with the identifier, from a marking code. `tailCut` has no effect here.
        if (code.size() == 18 || code.size() == 20)
            return platform::toCp1251(withSsccIdentifier(code));
        return labels::gs1DataMatrixPayload(platform::toCp1251(code), platform::toCp1251(in.tail));
    }
    // In this mode the symbol is built from the one-label grid's cell, not from the code column.
    if (in.layout == Layout::User && in.eanMode == 4 && !in.oneLabelMode)
        return platform::toCp1251(withSsccIdentifier(in.ssccCell));
    return labels::gs1DataMatrixPayload(platform::toCp1251(code),
                                        in.tailCut ? QByteArray() : platform::toCp1251(in.tail));
}

QString barcodeText(const LabelInputs& in)
{
    const bool eanLayout = in.layout == Layout::Mark58x40Ean13 || in.layout == Layout::User;
    // Drops "01" and the first digit of the 14-digit GTIN: "0104601234567893..." gives
    // "4601234567893".
    if (!eanLayout)
        return in.code.mid(3, 13);
    switch (in.eanMode) {
    case 0:
        return in.code.mid(3, 13);
    case 1:
    case 2:
        return in.ean13;
    case 3:
        return in.eanColumnCell;
    case 4:
        // The null string makes prepareLabel leave BarCode1 as the template has it.
        if (in.layout != Layout::User)
            return {};
        if (in.ssccCell.size() == 18)
            return QStringLiteral("00") + in.ssccCell;
        if (in.ssccCell.size() == 20)
            return in.ssccCell;
        // An SSCC cell of any other length gives the bar code "0".
        return QStringLiteral("0");
    default:
        return {};
    }
}

QString nextEan13(const QString& current, bool* ok, qint64 steps)
{
    if (ok)
        *ok = false;
    bool converted = false;
    // The last digit is the old check digit and takes no part in the counting. "4601234567893" has
    // the body 460123456789; one step on it is 460123456790, whose check digit is 9, so the result
    // is "4601234567909".
    const QString digits = current.left(current.size() - 1);
    const qlonglong body = digits.toLongLong(&converted);
    if (!converted || current.isEmpty())
        return {};
    // The body is a string of digits, not a number: a series "046..." keeps its zero.
    const QString next = QString::number(body + steps).rightJustified(digits.size(), u'0');
    bool digitOk = false;
    // This also rejects a body shorter than 12 digits.
    const QString check = Shoes::Ean13CheckDigit(next, &digitOk);
    if (!digitOk)
        return {};
    if (ok)
        *ok = true;
    return next + check;
}

bool hidesExtraLines(const LabelInputs& in)
{
    return layoutHidesLines(in.layout) && in.columnCount >= 6;
}

QString packageJobValue(const QString& field, const LabelInputs& in)
{
    const QString& code = in.code;
    // "Prz" is excluded because it shares the prefix but is a setting, not a column.
    if (field.startsWith(QLatin1String("Pr")) && field != QLatin1String("Prz")) {
        const int column = prColumn(field);
        return column < in.columnCount && in.cell ? in.cell(column) : QString();
    }
    if (field == QLatin1String("SSCC"))
        return code.size() == 20 ? code.mid(2, 18) : code;
    if (field == QLatin1String("GTIN"))
        return code.mid(2, 14);
    if (field == QLatin1String("GTINW"))
        return code.mid(2, 14) + code.mid(18, 2);
    if (field == QLatin1String("KM"))
        return code.mid(18, 13);
    if (field == QLatin1String("KMW"))
        return code.mid(20, 9);
    if (field == QLatin1String("KW"))
        return code.mid(29, 2);
    if (field == QLatin1String("Nm"))
        return in.numbering ? in.number : QString();
    if (field == QLatin1String("Vid"))
        return in.vid;
    if (field == QLatin1String("Prz"))
        return in.prz;
    if (field == QLatin1String("INN"))
        return in.inn;
    if (field == QLatin1String("User"))
        return in.user;
    if (field == QLatin1String("Ost"))
        return QString();
    return QString();
}

void preparePackageJobLabel(const LabelInputs& in, labels::LabelOverrides& overrides)
{
    // This path goes by the mode, not by the layout, so in.layout is not read.
    const bool sscc = in.eanMode == 4;
    overrides.setDataMatrix(
        QStringLiteral("Picture1"),
        sscc ? platform::toCp1251(withSsccIdentifier(in.code))
             : labels::gs1DataMatrixPayload(platform::toCp1251(in.code), platform::toCp1251(in.tail)));
    overrides.setVisible(QStringLiteral("Picture2"), in.logo);
    QString bars;
    switch (in.eanMode) {
    case 0:
        bars = in.code.mid(3, 13);
        break;
    case 1:
    case 2:
        bars = in.ean13;
        break;
    case 3:
        bars = in.eanColumnCell;
        break;
    default:
        // Reached in mode 4, where the bars carry the same SSCC as the symbol, and for a mode
        // outside 0 to 4.
        bars =
            in.code.size() == 18 || in.code.size() == 20 ? withSsccIdentifier(in.code) : QStringLiteral("0");
        break;
    }
    overrides.setBarcodeText(QStringLiteral("BarCode1"), bars);
}

void prepareLabel(const LabelInputs& in, labels::LabelOverrides& overrides)
{
    // Both lines are set whether they are shown or hidden, so the label does not depend on the
    // visibility stored in the template.
    if (layoutHidesLines(in.layout)) {
        const bool shown = !hidesExtraLines(in);
        overrides.setVisible(QStringLiteral("Memo3"), shown);
        overrides.setVisible(QStringLiteral("Memo5"), shown);
    }
    overrides.setDataMatrix(QStringLiteral("Picture1"), dataMatrixPayload(in));
    if (!isSmallSquare(in.layout))
        overrides.setVisible(QStringLiteral("Picture2"), in.logo);
    const QString text = barcodeText(in);
    // Tests for null, not for empty: an empty text still replaces the one in the template.
    if (!text.isNull())
        overrides.setBarcodeText(QStringLiteral("BarCode1"), text);
}

} // namespace LabelFields
