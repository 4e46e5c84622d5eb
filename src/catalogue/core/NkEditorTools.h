#pragma once
#include <QString>
#include <QStringList>

class QComboBox;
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

// The small button "sbSearchGTIN" that fills the editors from the catalogue's card of
// the GTIN typed; made before the form lays its pages out.
QPushButton* GtinSearchButton(QWidget* parent);
// `added` put beside `box` in the box's own cell of its grid, so that the grid keeps
// its columns; a box outside a grid stays as it is.
void PlaceBeside(QWidget* box, QWidget* added);

} // namespace NkCardKit
