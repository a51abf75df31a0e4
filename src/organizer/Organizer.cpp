#include "organizer/Organizer.h"

#include "shell/Neighbours.h"

void registerOrganizer()
{
}
