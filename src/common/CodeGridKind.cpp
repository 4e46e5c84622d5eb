/*
 * Looks up the slot of the kind in Shoes::TipGrid, the state that hold() sets and cleared() may
 * reset.
 */
#include "common/CodeGridKind.h"

namespace CodeGridKind {

Slot& slot(Kind kind)
{
    return kindSlots[static_cast<std::size_t>(kind)];
}

Kind held()
{
    return Shoes::TipGrid;
}

const Slot& current()
{
    return slot(Shoes::TipGrid);
}

void hold(Kind kind)
{
    Shoes::TipGrid = kind;
}

void cleared()
{
    if (current().marketplaceReport)
        hold(Kind::CZ);
}

} // namespace CodeGridKind
