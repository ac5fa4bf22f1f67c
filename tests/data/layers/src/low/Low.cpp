#include "low/Low.h"

// Planted fault: a lower layer reaching up.
#include "high/High.h"

int low() { return 1; }
