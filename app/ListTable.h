// A plain table of rows, as the connection dialogs list devices, ports and
// CAN interfaces: no tree, the whole row chosen at once, rows of one height,
// the last column stretched to the table's edge; and how often the lists of
// what is present are read again while they are shown.
#pragma once

#include <QStringList>
#include <QTreeWidget>

namespace dashvell {

// Devices come and go as they are plugged in: the lists follow within a
// second.
inline constexpr int kListRefreshMs = 1000;

void SetUpListTable(QTreeWidget& table, const QStringList& headers);

}  // namespace dashvell
