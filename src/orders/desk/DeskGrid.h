#pragma once
// The order desk's grid columns: the two flag pictures (`Problem`, `Viewed`), the order's
// own columns by caption, then every further header column under its field's name. Card
// numbers and card security codes have no column.

#include <QPixmap>
#include <QString>

namespace controls {
class DataGrid;
}

namespace orders::desk {

void addOrderColumns(controls::DataGrid* grid);
// The display format of an order header column: "MM/DD/YYYY" for its dates, the program's
// money format ("$#,##0.00") for its amounts, else none.
QString orderColumnFormat(const QString& field);
// The two flag picture columns alone, `Problem` then `Viewed`, without captions.
void addFlagColumns(controls::DataGrid* grid);

// A flag picture: the file of that name in the program folder, or a drawn dot of the same
// meaning when the file is missing ("DOTON.BMP" lit, "DOTOFF.BMP" dark, "DOTBLUE.BMP" blue).
QPixmap flagPicture(const QString& fileName);

}  // namespace orders::desk
