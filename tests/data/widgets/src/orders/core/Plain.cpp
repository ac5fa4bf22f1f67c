#include "orders/core/Plain.h"

#include <QString>
