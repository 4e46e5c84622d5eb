#include "app/Markirovka.h"

// Code file import.

void TMarkirovka::OpenFileExecute() {}
QString TMarkirovka::AddGS(const QString& code) const { return code; }
