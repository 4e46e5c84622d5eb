#pragma once
#include "documents/GroupTables.h"

class QTabWidget;

// The main window's tabs that its first frame shows only by their captions: they are
// built right after that frame (Markirovka_Start.cpp).
namespace MainStart {

// Empty pages holding the places of those tabs, at the end of the row.
void reserveLaterTabs(QTabWidget* tabs);
// Each of those tabs, built since and gone to the end of the row, into the place
// held for it, shown or hidden as that place was.
void placeLaterTabs(QTabWidget* tabs);
// The held places shown or hidden as the group's tab switches show those tabs.
void showLaterTabs(QTabWidget* tabs, const GroupTables::Layout& group);

} // namespace MainStart
