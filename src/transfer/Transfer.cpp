#include "transfer/Transfer.h"

#include "shell/Neighbours.h"

void registerTransfer()
{
}
