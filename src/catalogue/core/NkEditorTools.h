#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QDate;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class StringGrid;
}

// Small editing routines the group forms share around their list boxes and the texts
// they hand to the catalogue.
namespace NkCardKit {

// The text on one line as the catalogue takes it: line breaks as blanks, backslashes
// as slashes (not trimmed).
QString OneLine(QString text);
// The same of the trimmed text: a name, brand or composition as one cell and one value.
QString OneLineTrimmed(const QString& text);
// Every cell of the grid's first `rows` rows (the titles included) made OneLine.
void OneLineCells(platform::StringGrid& grid, int rows);

// The box's items replaced, its text set, without the box telling of either.
void SetItems(QComboBox* box, const QStringList& items, const QString& text);
// The first item that begins with the text; -1 for none.
int FirstBeginning(const QComboBox* box, const QString& text);
// The item equal to the text chosen; none (-1) when there is none.
void ChooseEqual(QComboBox* box, const QString& text);
// A date editor's date; none (a null date) while it shows its lowest date under a
// special text, which stands for no date, or a typed date no calendar holds.
QDate DateOf(const QDateEdit* editor);
// A GTIN-14 with a leading zero as its GTIN-13, as the fetch compares it; any other
// text as it is.
QString GtinWithoutLeadingZero(const QString& gtin);

// The small button "sbSearchGTIN" that fills the editors from the catalogue's card of
// the GTIN typed; made before the form lays its pages out.
QPushButton* GtinSearchButton(QWidget* parent);
// `added` put beside `box` in the box's own cell of its grid, so that the grid keeps
// its columns; a box outside a grid stays as it is.
void PlaceBeside(QWidget* box, QWidget* added);
// A change of the TN VED group box of a form with lists of its own: `fill` takes the
// group number the box's text begins with (0 for none) and refills the code and
// category boxes; both boxes then show their texts as hints. Outside the working table
// the first code is chosen quietly and the first category chosen.
void ChangeTnvedGroup(QComboBox* groups, QComboBox* codes, QComboBox* categories, bool workingTable,
                      const std::function<void(int group)>& fill);

// A count's edit takes digits only, typed or pasted.
void TakeDigitsOnly(QLineEdit* edit);
// Whether the edit was made to take digits only (TakeDigitsOnly).
bool TakesDigitsOnly(const QLineEdit* edit);

// What became of a text that came into a bounded editor other than as it was.
struct InputKept
{
    int bound = 0;           // the characters the editor holds at most
    bool digitsOnly = false; // the editor takes digits only
    bool refused = false;    // nothing went in: the text held more than digits
};
// An edit or memo (`editor`) holds at most `bound` characters (an edit its own length,
// when shorter): text longer than the room left goes in cut to it at once, whichever
// way it comes (Ctrl+V, Shift+Insert, the editor's menu, the middle button's paste of
// the selection, a drop), so the memo never lays out more, and `told` runs; typing
// stops at the bound. An edit that takes digits only takes no such text holding
// anything else, and `told` runs too.
void BoundInput(QWidget* editor, int bound, std::function<void(const InputKept&)> told);

} // namespace NkCardKit
