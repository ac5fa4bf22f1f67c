#include "orders/core/Plain.h"
#include "platform/ui/Window.h"
