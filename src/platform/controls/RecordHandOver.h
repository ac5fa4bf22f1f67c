#pragma once
// Record hand-over between a list's data control and its editor's working copy, by field
// name: LoadEditRecord copies the list's current row into the editor's working row,
// SaveEditRecord writes the working row back into the list's current (or new) row,
// converting each value to the kind of the list's field. FillGridArray copies all rows of a
// data control into an array-backed one; IsGridArrayEmpty tells whether a data control's
// first row is all blank.

#include "platform/data/Recordset.h"

namespace controls {

class DataControl;

// The type codes of fields: 2 16-bit whole number, 3 32-bit whole number, 5 double,
// 6 currency, 7 date, 8 text, 11 yes/no, 12 long text, 49 never written back.
int fieldTypeCode(const data::FieldInfo& field);

// Empties the editor's working row, then fills each of its fields from the list's field of
// the same name: text trimmed at both ends, other values unchanged. A working field that
// the list's rows lack throws data::DbError (UnknownName) naming it; a value that cannot be
// read or stored leaves its field empty.
void LoadEditRecord(DataControl* list, DataControl* editor);

// Collects the editor's inputs, then sets each list field named like an editor field:
//   16-bit whole number: the leading number of the editor's text, rounded down (blank 0);
//   other numbers: the leading number of the text (blank or not a number 0);
//   date: Null when blank, else the date (read month first);
//   text: PadField to the editor field's defined size (the data layer stores it trimmed);
//   other kinds: Null when blank, else the value unchanged (a blank yes/no that the table
//   does not allow to be Null is written as False).
// Read-only list fields are skipped. Does not write the row: the caller calls update().
// Throws (data::DbError, ConversionError) when a field is missing or a value is refused;
// the fields set before stay set until the caller cancels.
void SaveEditRecord(DataControl* editor, DataControl* list);

// Copies the source's rows, from its current row to its end, into a new row array of the
// working control (the working control's layout when it has one, else the source's fields).
// Reports a failure with a message and leaves the working control as it was. The source is
// left at its end.
void FillGridArray(DataControl* source, DataControl* working);

// True when the first row of the control's rows holds nothing but blanks, and when there
// is no row at all.
bool IsGridArrayEmpty(DataControl* control);

}  // namespace controls
