#include "app/Markirovka.h"

#include "platform/StringGrid.h"

// Code grid mechanics: column fitting, row deletion, clearing.

void TMarkirovka::CorrektColumn() {}
void TMarkirovka::AutoSizeGridColumn(platform::StringGrid*, int) {}
void TMarkirovka::DeleteARow(platform::StringGrid*, int) {}
void TMarkirovka::btnClearClick() {}
void TMarkirovka::sbDelClick() {}
void TMarkirovka::sbDelAllClick() {}
