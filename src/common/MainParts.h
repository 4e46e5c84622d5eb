#pragma once
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/LabelPrintHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"
#include "common/ShipmentHost.h"

#include <QString>
#include <QStringList>

#include <functional>

// The main window is composed of parts: each subsystem's slice of it (its tab's
// controls, build routine, start-up reads and handlers) is a class in the
// subsystem's folder that derives virtually from the few services it uses, and
// TMarkirovka derives from all of them. The services are small interfaces, each
// named for what it serves (the window, the code grid, its commands, the
// participant, progress, command states, label printing, the shipment's hand-off);
// TMarkirovka builds their controls and implements their routines. A part includes
// the services it uses, never the main window's header.
//
// This is all of them at once, for the windows that are not parts of the main
// window but read its shared controls through MainParts below.
class TMainParts : public virtual TMainWindowHost,
                   public virtual TCodeGridHost,
                   public virtual TCodeGridCommands,
                   public virtual TParticipantHost,
                   public virtual TProgressHost,
                   public virtual TCommandStateHost,
                   public virtual TLabelPrintHost,
                   public virtual TShipmentHost
{
};

// The main window's parts, for the windows that read its shared controls (the
// participant INN, the group, the grids); set while the main window exists, null
// before it is created and after it is destroyed.
inline TMainParts* MainParts = nullptr;

// Puts set codes (code lines with their tails) into the sets grid of the tab "Наборы",
// shows that tab and checks the sets; installed by the part that owns that grid while
// it exists.
inline std::function<void(const QStringList& codeLines)> ShowSetCodes;

// Shows the GTIN description editor modally on one product (its GTIN put into the
// editor's GTIN edit); installed by the printing part that owns the editor.
inline std::function<void(const QString& gtin)> ShowGtinEditor;
