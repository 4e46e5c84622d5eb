#include "app/Markirovka.h"

#include "platform/StringGrid.h"

// Code list tools.

void TMarkirovka::SortKode(platform::StringGrid*, int, bool, int&) {}
void TMarkirovka::nDubleClickClick() {}
void TMarkirovka::nRusEngClick() {}
void TMarkirovka::nRegisterClick() {}
void TMarkirovka::N11Click() {}
