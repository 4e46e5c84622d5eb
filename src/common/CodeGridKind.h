#pragma once
#include <QObject>

#include <array>

// The kinds of codes the main window's code grid (sgKod) holds, one at a time, and
// what each kind does. The subsystem that fills the grid with a kind registers the
// kind's slot when its part of the main window is composed and empties it when the
// part goes; the windows that act on the grid ask the held kind's slot what to do
// and name no kind. A kind whose subsystem has not registered it behaves as plain
// codes without any extra: sortable, and nothing more.
namespace CodeGridKind {
Q_NAMESPACE

// The kinds, under the names the system gives them.
enum class Kind
{
    CZ,           // marking codes (a code file, an import, a check)
    WB,           // a Wildberries sales report
    OZ,           // an OZON sales report
    NABOR,        // the codes of sets
    Agregat,      // packages and their contents
    AgregatPrint, // a package print list: SSCCs with the codes between them
    Scale,        // the packing tab's list, with a typed weight per code
    TASK,         // the codes of an unload task
};
Q_ENUM_NS(Kind)
inline constexpr int kKinds = 8;

// What a kind registers. Every entry keeps its default until a subsystem sets it.
struct Slot
{
    // A click on a column title sorts the rows; lists whose order means something
    // (packages with their contents, sets) register false.
    bool sortable = true;
    // Plain marking codes: the package print list can be prepared from them, and the
    // withdrawal tab offers the place of activity last used.
    bool plainCodes = false;
    // A marketplace's sales report: each row a sold code with its document, date and
    // price. The withdrawal is a distance sale by cash receipt, the grid's click
    // fills the return and receipt fields from the row, and the status check keeps
    // the report's columns.
    bool marketplaceReport = false;
    // The report names the place of activity of its sales, which the withdrawal and
    // utilisation tabs take instead of the place last used.
    bool reportPlaces = false;
    // The report lists returns: the return tab keeps those rows and opens on them.
    bool reportReturns = false;
    // Packages and their contents: the package commands act on them and the package
    // print list can be prepared from them.
    bool packages = false;
    // A package print list: the print checks it as such and prints it as one report.
    bool packagePrintList = false;
    // The packing tab's list: column 3 takes typed weights while that tab is shown.
    bool packingWeights = false;
};

// One slot per kind, by the kind's value.
inline std::array<Slot, kKinds> kindSlots{};

Slot& slot(Kind kind);

// The kind the grid holds now and its slot.
Kind held();
const Slot& current();
// The grid now holds codes of `kind`: the fill that loaded them says so.
void hold(Kind kind);
// The grid was emptied: a marketplace report goes with its rows (what the report set
// on the withdrawal tab goes with it), while a kind whose job clears the grid before
// filling it (sets, packages) stays.
void cleared();

} // namespace CodeGridKind

namespace Shoes {
// What the code grid holds; read and set through CodeGridKind.
inline CodeGridKind::Kind TipGrid = CodeGridKind::Kind::CZ;
} // namespace Shoes
