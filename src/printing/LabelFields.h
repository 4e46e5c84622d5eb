#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace labels {
class LabelOverrides;
struct LabelTemplate;
} // namespace labels

namespace Shoes {

// The EAN-13 check digit of the first 12 characters of `text` (positions counted
// from 1: three times the digits at even positions plus those at odd positions,
// taken to the next multiple of ten). Fewer than 12 characters or a non-digit among
// them is the conversion error: empty result, `ok` false.
QString Ean13CheckDigit(const QString& text, bool* ok = nullptr);

// The packing value held in a code's tail: everything after the first group
// separator + "30"; else, after the first group separator + "310", "311" or "335",
// everything after those digits and the decimal-position digit that follows,
// without leading zeros; else empty.
QString GetFasovkaValue(const QString& tail);

} // namespace Shoes

// The label fields of the built-in layouts and of user templates: what each field
// of a label shows, the DataMatrix payload and the EAN-13 text of a label, from the
// label's row and the print tab's settings.
namespace LabelFields {

// The built-in layouts, numbered as in the layout list.
enum class Layout
{
    Mark58x40 = 0,
    Mark58x30 = 1,
    Mark43x25 = 2,
    Mark43x25Vert = 3,
    MarkA4x36 = 4,
    Mark58x40Ean13 = 5,
    User = 6, // the user template; its resource is the placeholder shown before a file is loaded
    Mark15x15 = 7,
    Mark20x20 = 8,
};
inline constexpr int kLayoutCount = 9;

QString layoutCaption(Layout layout);
// The template file among the program's resources (":/labels/...").
QString layoutResource(Layout layout);
bool loadLayout(Layout layout, labels::LabelTemplate& out, QString* error = nullptr);

// Parts of a marking code ("01" + 14-digit GTIN + "21" + serial), positions from 1.
QString gtinOf(const QString& code);  // characters 3 to 16
QString kmOf(const QString& code);    // from character 19 to the end
QString gtinwOf(const QString& code); // GTIN + characters 19 and 20
QString kmwOf(const QString& code);   // characters 21 to 29
QString kwOf(const QString& code);    // characters 30 and 31

// "Pr" + n reads grid column n + 2; a text after "Pr" that is not a number counts as 0.
int prColumn(const QString& field);

// What the value events read for one label.
struct LabelInputs
{
    Layout layout = Layout::Mark58x40;
    QString number; // grid column 0 of the row
    QString code;   // grid column 1
    QString tail;   // grid column 2
    // The row that Pr3 and Pr + n read (the code grid, or the one-label grid in the
    // one-label mode) and how many columns its grid has.
    std::function<QString(int column)> cell;
    int columnCount = 0;
    // Column 1 of the one-label grid at the record's row (SSCC labels).
    QString ssccCell;
    bool oneLabelMode = false;

    bool numbering = true; // cbNom
    bool tailCut = false;  // cbTail
    bool logo = true;      // cbCZ
    QString vid, prz, ds3, ds4, inn, user;

    int eanMode = 0;       // Shoes::PriznakEAN
    QString ean13;         // edEan13 (in mode 2 already advanced for this label)
    QString eanColumnCell; // the row's cell in column Shoes::EanCol
};

// The value of a field on the label, or a null string when the layout's value event
// does not answer that field.
QString fieldValue(const QString& field, const LabelInputs& in);

// The DataMatrix payload of the label (single-byte text; byte 232 marks GS1).
QByteArray dataMatrixPayload(const LabelInputs& in);

// The text of the bar code object "BarCode1", or a null string when the layout's
// event leaves it unchanged. In mode 2 the caller advances `ean13` with nextEan13
// once per label before asking.
QString barcodeText(const LabelInputs& in);

// The next code of the running EAN-13 series: the code less its check digit, plus
// one (or `steps`), its leading zeros kept, followed by the new check digit. An
// empty or unconvertible code is the conversion error (`ok` false, empty result).
QString nextEan13(const QString& current, bool* ok = nullptr, qint64 steps = 1);

// True when the label shows [Pr3] alone: the 58x40, 58x30 and A4 layouts with a
// grid of six columns or more hide the lines [Vid] and [Prz] (Memo3, Memo5).
bool hidesExtraLines(const LabelInputs& in);

// Sets the label's objects: the DataMatrix in "Picture1", the logo "Picture2"
// shown only with `logo`, the text of "BarCode1" and the lines Memo3 and Memo5.
void prepareLabel(const LabelInputs& in, labels::LabelOverrides& overrides);

// The labels of a packaging job (package labels and their contents, one report): the
// value of a field, and the objects of a label. In the SSCC mode (eanMode 4) the code
// is the package's SSCC: its symbol carries the code alone, without FNC1; otherwise
// FNC1, the code and its tail. "KM" is the 13 characters from the 19th.
QString packageJobValue(const QString& field, const LabelInputs& in);
void preparePackageJobLabel(const LabelInputs& in, labels::LabelOverrides& overrides);

} // namespace LabelFields
