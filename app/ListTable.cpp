/*
 * Turns a tree widget into a flat list table: labels, no root branches, uniform rows, stretched
 * last column.
 */
#include "app/ListTable.h"

#include <QHeaderView>

namespace dashvell {

void SetUpListTable(QTreeWidget& table, const QStringList& headers) {
  table.setHeaderLabels(headers);
  table.setRootIsDecorated(false);
  table.setUniformRowHeights(true);
  table.setAllColumnsShowFocus(true);
  table.header()->setStretchLastSection(true);
}

}  // namespace dashvell
