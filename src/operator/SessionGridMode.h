#pragma once
#include <QObject>
#include <QString>

// The modes of the session window's grid sgZakaz: which kind of list it shows. The
// registry of what each mode does is SessionGrid.h; this header is the enum alone,
// for the logic that only asks which list is shown.
namespace SessionGrid {
Q_NAMESPACE

// The kinds of list, under the names the system gives them.
enum class Mode
{
    None,      // nothing listed since the window was created
    GTIN,      // the participant's published product cards
    EXCEL,     // the card list while the new-order grid holds an order list read from a file
    INN_EXCEL, // the same, with an order list that names each card's owner
    ZAKAZ,     // the orders of the order station
    TACK,      // the unload tasks
    VOUCHER,   // the cash receipts of the journal
    DOKUMENT,  // the documents of the journal
    EDO_IN,    // the incoming EDO lite documents
    EDO_OU,    // the outgoing EDO lite documents
};
Q_ENUM_NS(Mode)
inline constexpr int kModes = 10;

// The system's name of the mode ("ZAKAZ").
QString name(Mode mode);

} // namespace SessionGrid

namespace SUZ_Unit {
// The mode of the list sgZakaz shows now.
inline SessionGrid::Mode GridMode = SessionGrid::Mode::None;
} // namespace SUZ_Unit
