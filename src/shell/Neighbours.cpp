/*
 * One shared Neighbours table: neighbours() returns it, resetNeighbours empties it.
 */
#include "shell/Neighbours.h"

namespace {

Neighbours g_neighbours;

} // namespace

Neighbours &neighbours()
{
    return g_neighbours;
}

void resetNeighbours()
{
    // A default-constructed value leaves every std::function entry point empty.
    g_neighbours = Neighbours();
}
