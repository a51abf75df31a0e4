#include "admin/Admin.h"

#include "shell/Neighbours.h"

void registerAdmin()
{
}
