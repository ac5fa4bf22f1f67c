#pragma once
// The value and SQL text helpers for the layers above the platform: IsBlank, PadField,
// NullToZero, NullToText, BlankToZero, IntToText, ToDateOrNull, ToSqlText, SqlText,
// SqlDateOrNull. One implementation, in the platform layer, because the settings reader
// and the recordset openers below this layer need IsBlank too.

#include "platform/types/Values.h"
