#pragma once
#include <QList>
#include <QString>

// The marketplace window's unit state, shared by all of its work; one instance that
// outlives the window's showings.
namespace FbsUnit {

// What the list grid sgOzon holds: the template mode, nothing (cleared), or one of the
// cabinet's lists.
enum class Grid
{
    FBS,
    None,
    ZakazNew,
    Zakaz,
    ZakazAuto,
    ZakazEnd,
    ZakazStop,
    Vozvrat,
    Postavka,
    PostavkaWB
};

// What the next scan is expected to be: a sticker's QR code or the product's marking code.
enum class Scan
{
    QR,
    DM
};

struct State
{
    Grid GridMode = Grid::FBS;
    Scan ScanKind = Scan::QR;
    int ScanRow = 0; // the sgOzon row that takes the next scanned code (cabinet mode)
    bool OzonBaseOpen = false;
    bool WbBaseOpen = false;
    bool FirstActivation = true; // cleared at the end of the first activation
    bool StickersLoaded = false;
    int TemplateColCount = 0;
    QList<bool> RowChecks; // check marks of the rows of sgOzon
    bool ShowChecks = false;
};

inline State Unit;

} // namespace FbsUnit
