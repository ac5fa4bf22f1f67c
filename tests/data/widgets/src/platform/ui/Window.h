#pragma once
#include "platform/ui/WindowBase.h"
