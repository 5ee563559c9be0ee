// A plain table of rows, as the connection dialogs list devices, ports and
// CAN interfaces: no tree, the whole row chosen at once, rows of one height,
// the last column stretched to the table's edge.
#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace dashvell {

void SetUpListTable(QTreeWidget& table, const QStringList& headers);

}  // namespace dashvell
